#pragma once
// The About box: product, version and author lines, the note, and two link
// lines (the README and a mail to the project) that close the box when
// clicked. Texts and links come from src/settings/about.h.
#include "settings/about.h"

#include <QWidget>

class QGroupBox;
class QLabel;

namespace tw {

struct App;

class About : public QWidget {
    Q_OBJECT
public:
    // Loads the box (AboutOpen) centred on its owner; show() shows it.
    About(App &app, const QString &programDir, QWidget *owner);

    // The numbers of the labels Label1..Label7 (6 is not used).
    enum LabelNumber : int {
        ProductLabel = 1,
        VersionLabel = 2,
        AuthorLabel = 3,
        WebLabel = 4,
        MailLabel = 5,
        NoteLabel = 7
    };
    QLabel *label(int n) const; // by LabelNumber
    const AboutLinks &links() const { return links_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *addLabel(QWidget *parent, const char *name, const QString &text, QRect twips);
    QRect pixels(QRect twips) const;
    void linkClicked(const QUrl &url);

    App &app_;
    AboutLinks links_;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLabel *Label5 = nullptr, *Label7 = nullptr;
    QObject *pressed_ = nullptr; // the link line the left button went down on
};

} // namespace tw
