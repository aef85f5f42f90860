#pragma once
// A unit or symbol set in a serif face as a formula editor sets it: variables italic, Greek letters,
// digits and the slash upright, indices smaller and lowered or raised. Painted from the face's
// outlines, so it stays sharp at any scale, and without a rich-text document behind it.
#include <QFont>
#include <QString>
#include <QWidget>

#include <span>
#include <vector>

namespace torn::ui {

enum class Shift { None, Sub, Super };

// A run of characters in one font. `large`: the symbol size instead of the text size.
struct FormulaPart {
    QString text;
    bool italic = false;
    Shift shift = Shift::None;
    bool large = false;
};

class Formula : public QWidget {
    Q_OBJECT
public:
    // `spoken`: how a screen reader reads the formula.
    Formula(QWidget *parent, std::span<const FormulaPart> parts, const QString &spoken);

    const std::vector<FormulaPart> &parts() const { return m_parts; }
    // The characters shown, without their setting.
    QString text() const;
    // The font a part is drawn in.
    static const QFont &font(const FormulaPart &part);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::vector<FormulaPart> m_parts;
};

} // namespace torn::ui
