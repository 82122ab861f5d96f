// The selected part of the document as markup; partly selected elements come with their
// attributes, so the selection keeps its colours and sizes.
(() => {
    const selection = window.getSelection();
    const holder = document.createElement('div');
    for (let i = 0; i < selection.rangeCount; ++i)
        holder.appendChild(selection.getRangeAt(i).cloneContents());
    return holder.innerHTML;
})()
