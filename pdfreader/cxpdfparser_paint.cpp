// Pages painted for the output (export, printing) rather than kept as pictures.
#include "pdfreader/cxpdfparser.h"

#include "pdfreader/painteroutputdev.h"

#include <PDFDoc.h>
#include <Page.h>

#include <QPainter>
#include <QRectF>

#include <cmath>

namespace {

// A page that cannot be followed as vectors is still drawn at print quality.
constexpr double kPictureDpi = 300;

} // namespace

bool CXpdfParser::paintPage(int page, QPainter *painter, const QRectF &target)
{
    if (!isOk() || !pageInRange(page) || !painter || target.isEmpty())
        return false;
    renewIfDue();
    if (!m_painterDevice) {
        m_painterDevice = std::make_unique<PainterOutputDev>(m_doc.get(), m_fileName);
    }
    // The same rule as the words' and the background's: a character is drawn by its item or
    // here, never both. The words were judged at the full picture's resolution.
    const double scale = fullDpi(page) / 72.0;
    m_painterDevice->setItemJudge([this, scale](GfxState *state, double x, double y, double dx, double dy,
                                                const Unicode *u, int uLen) {
        return charBecomesItem(state, x, y, dx, dy, u, uLen, scale);
    });
    const bool followed = displayWithinLimit(m_painterDevice.get(), page, 72);
    if (followed && m_painterDevice->complete()) {
        m_painterDevice->paint(*painter, target);
        m_painterDevice->clear();
        return true;
    }
    m_painterDevice->clear();
    if (!followed)
        return false;
    // Blend modes, soft masks and the like: the page as one picture over the target.
    Page *p = m_doc->getPage(page);
    QSizeF box = believableBox(p);
    if (!box.isValid())
        return false;
    if (p->getRotate() == 90 || p->getRotate() == 270)
        box.transpose();
    const QSize size(int(std::ceil(box.width() * kPictureDpi / 72)), int(std::ceil(box.height() * kPictureDpi / 72)));
    bool transparent = false;
    const QImage picture = getPageSized(page, size, &transparent);
    if (transparent)
        return true;
    if (picture.isNull())
        return false;
    painter->drawImage(target, picture);
    return true;
}
