#pragma once
// A picture of the plan in a window: painted at the window's size, copied to the clipboard as an image
// (Ctrl+C) and saved as PNG, SVG or PDF from its context menu.
#include "pictures.h"

#include <QWidget>

#include <chrono>
#include <optional>

namespace torn::ui {

class PictureView : public QWidget {
public:
    // `size`: the picture's size on paper, which saving and copying keep; `title` names the file's
    // content and the name suggested for it.
    PictureView(QWidget *parent, const QString &title, QSizeF size);

    void setPainting(pictures::Painting paint);
    const pictures::Painting &painting() const { return m_paint; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QSizeF pictureSize() const { return m_size; }
    void setPictureSize(QSizeF size) { m_size = size; }

    void copy() const;
    // Asks for a name and saves there; a refusal or a failure is said in a message box.
    void saveAs();
    // When the last paint ended, for the window's own figure of how long drawing takes.
    std::optional<std::chrono::steady_clock::time_point> lastPainted() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QSizeF m_size;
    pictures::Painting m_paint;
    std::optional<std::chrono::steady_clock::time_point> m_painted;
};

} // namespace torn::ui
