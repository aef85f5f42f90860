#pragma once
// Second moment of area of the part's cross-section, for one of four section kinds.
#include "dialog_set.h"
#include "dialog_window.h"

#include <array>
#include <optional>
#include <vector>

class QLineEdit;
class QRadioButton;

namespace torn::ui {

// The decimal this system has always used for π; results depend on it to the last digit.
inline constexpr double kPi = 3.141592654;

// The four formulas, evaluated in the order the products and quotients are written.
double solidCylinderInertia(double D);
double tubularCylinderInertia(double D, double d);
double solidRectangleInertia(double b, double h);
double tubularRectangleInertia(double B, double H, double e);

class InertiaDialog : public DialogWindow {
public:
    InertiaDialog(QWidget *mainScreen, const char *targetName);

    void accept(); // Command1 "D'acord"

    // The chosen section and the fields' texts, as a job keeps them.
    InertiaEntries entries() const;
    void setEntries(const InertiaEntries &entries);

private:
    void createOptions();
    void createInputGroups();
    void createButtons();
    void showGroup(int kind);
    std::optional<double> read(int fieldIndex);
    void write(double inertia);
    void closeEmptied(const QString &message);
    void acceptTubularCylinder();
    void acceptTubularRectangle();
    QLineEdit *target() const;

    const char *m_targetName;
    std::array<QRadioButton *, 4> m_options{};
    std::array<QLineEdit *, 8> m_fields{};
    std::array<std::vector<QWidget *>, 4> m_groups; // heading, captions and fields of each kind
};

} // namespace torn::ui
