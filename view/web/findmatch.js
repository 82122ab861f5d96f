// The place on the page of occurrence `index` (from 1) of `text`, counted as the engine's find
// counts: in the page's visible text, in order. Null when there is none.
function (text, index, matchCase) {
    const needle = matchCase ? text : text.toLowerCase();
    const walker = document.createTreeWalker(document.body || document.documentElement,
        NodeFilter.SHOW_TEXT, { acceptNode: (node) => {
            const parent = node.parentElement;
            if (!parent || /^(SCRIPT|STYLE|NOSCRIPT)$/.test(parent.tagName))
                return NodeFilter.FILTER_REJECT;
            return parent.getClientRects().length ? NodeFilter.FILTER_ACCEPT : NodeFilter.FILTER_REJECT;
        } });
    let count = 0;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const hay = matchCase ? node.data : node.data.toLowerCase();
        for (let at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + needle.length)) {
            if (++count !== index)
                continue;
            const range = document.createRange();
            range.setStart(node, at);
            range.setEnd(node, at + needle.length);
            const box = range.getBoundingClientRect();
            return [box.left, box.top, box.width, box.height];
        }
    }
    return null;
}
