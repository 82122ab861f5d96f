// A page's own print handlers run inside a print job, where one that never returns would hold
// it for good: they are stopped before any of them runs.
(() => {
    const stop = Event.prototype.stopImmediatePropagation;
    for (const type of ['beforeprint', 'afterprint'])
        window.addEventListener(type, event => stop.call(event), true);
})();
