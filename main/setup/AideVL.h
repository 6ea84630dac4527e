#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QTextBrowser;

namespace vl {

// The help bar above the help page: set-up assistant, support mail, FAQ.
class AideBarre final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> assistant;
        std::function<void()> support;
        std::function<void()> faq;
    };
    explicit AideBarre(Actions actions, QWidget* parent = nullptr);
};

// The help window (the program's help page in the UI language, English when missing) and the
// support mail. The window is made once and only hidden after. Main thread.
class AideVL final : public QObject {
    Q_OBJECT
public:
    // `assistant` opens the set-up assistant from the help bar.
    explicit AideVL(std::function<void()> assistant = {}, QObject* parent = nullptr);
    ~AideVL() override;

    // The help page of the UI language, else the English one; empty when there is none.
    static QString page();
    // Where the help pages lie (":/Aide" among the resources); tests set another folder.
    static void setPagesFolder(const QString& folder);

    // Shows the help window, or opens the FAQ page when there is no help page.
    void montrer();
    // Writes the support report and opens a new mail to support asking to attach it.
    void ecrireSupport();

    QWidget* fenetre() const { return m_fenetre.get(); }
    QTextBrowser* navigateur() const { return m_navigateur; }

    // The outside addresses, from settings; empty while the product has none.
    static QUrl pageFAQ();
    static QString siteName();
    static QString adresseSupport();
    // The mail to support for the program at `version`.
    static QUrl lienSupport(const QString& version);

private:
    std::function<void()> m_assistant;
    std::unique_ptr<QWidget> m_fenetre;
    QTextBrowser* m_navigateur = nullptr;
};

} // namespace vl
