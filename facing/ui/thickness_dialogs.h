#pragma once
// planor's two-step entry of the thickness to machine: raw length, then finished length.
class QWidget;

namespace torn::ui {

class ThicknessStep;

class ThicknessDialogs {
public:
    explicit ThicknessDialogs(QWidget *mainScreen);
    ~ThicknessDialogs();
    ThicknessDialogs(const ThicknessDialogs &) = delete;
    ThicknessDialogs &operator=(const ThicknessDialogs &) = delete;

    void open();             // Command7 of planor's main screen: clear both Text1, show Gruix1, hide main
    QWidget *gruix1() const; // nullptr before first use
    QWidget *gruix2() const; // nullptr before first use

private:
    void acceptRaw();      // Command1 of Gruix1
    void acceptFinished(); // Command1 of Gruix2
    ThicknessStep *createGruix2();

    QWidget *m_main;
    ThicknessStep *m_gruix1 = nullptr;
    ThicknessStep *m_gruix2 = nullptr;
};

} // namespace torn::ui
