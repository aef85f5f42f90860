/*
 * Paints a picture through a stored callback and passes that same callback to copying and saving,
 * which use the paper size rather than the widget's. Two actions owned by the view serve both the
 * shortcuts and the context menu. Until a painting is set, the view is plain white and copying or
 * saving returns at once.
 */
#include "picture_view.h"

#include "messagebox.h"

#include <QAction>
#include <QDir>
#include <QPainter>

namespace torn::ui {

PictureView::PictureView(QWidget *parent, const QString &title, QSizeF size) : QWidget(parent), m_title(title), m_size(size)
{
    // Qt skips clearing the background, so each paint has to cover the whole rectangle; paintEvent
    // fills it white when there is no painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    auto *copyAction = new QAction(QStringLiteral("Copia la imatge"), this);
    copyAction->setObjectName(QStringLiteral("copiaImatge"));
    copyAction->setShortcut(QKeySequence::Copy);
    // The shortcut works only while the focus is in this view, so several views in one window do
    // not compete for it.
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copyAction, &QAction::triggered, this, [this] { copy(); });
    auto *save = new QAction(QStringLiteral("Desa la imatge…"), this);
    save->setObjectName(QStringLiteral("desaImatge"));
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QAction::triggered, this, [this] { saveAs(); });
    addAction(copyAction);
    addAction(save);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void PictureView::setPainting(pictures::Painting paint)
{
    m_paint = std::move(paint);
    update();
}

void PictureView::copy() const
{
    if (m_paint)
        pictures::copyPicture(m_paint, m_size);
}

void PictureView::saveAs()
{
    if (!m_paint)
        return;
    // The title "Mapa del pla" suggests mapa_del_pla.png in the home directory.
    const QString suggested = QDir::home().filePath(m_title.toLower().replace(QLatin1Char(' '), QLatin1Char('_')) +
                                                    QStringLiteral(".png"));
    const QString path = chooseFile(this, {FileChoice::Save, QStringLiteral("Desa la imatge"), suggested, QStringLiteral("png"),
                                           QStringLiteral("Imatges PNG (*.png);;Imatges SVG (*.svg);;Documents PDF (*.pdf)")});
    if (path.isEmpty())
        return;
    QString error;
    if (!pictures::savePicture(path, m_paint, m_size, m_title, &error))
        showMessage(this, error);
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_paint)
        m_paint(p, QRectF(rect()));
    else
        p.fillRect(rect(), Qt::white);
    if (hasFocus()) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        // A one-pixel pen draws the right and bottom edges just outside the given rectangle, hence
        // the reduction by one.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    m_painted = std::chrono::steady_clock::now();
}

} // namespace torn::ui
