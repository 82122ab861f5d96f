#ifndef RELAYPRINTER_H
#define RELAYPRINTER_H

#include <QPrinter>

#include <memory>

class QPaintEngine;
class QPrintEngine;

// What the engine prints to in place of the reader's printer. Given a printer with margins,
// the engine lays its pages out for the printable area but then draws each page, one picture
// each, at the size of the whole sheet from the corner of that area: over the right and bottom
// margins and off the paper. This printer's paper is the target's printable area, with no
// margins of its own, so the engine lays out and draws exactly that area; each page goes on to
// the target within its margins, at its resolution, as it comes.
class RelayPrinter : public QPrinter
{
public:
    explicit RelayPrinter(QPrinter *target);
    ~RelayPrinter() override;

private:
    std::unique_ptr<QPrintEngine> m_printEngine;
    std::unique_ptr<QPaintEngine> m_paintEngine;
};

#endif // RELAYPRINTER_H
