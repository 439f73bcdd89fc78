#pragma once
// The lines one logging category says while the object lives: the category
// is switched on, and its lines are kept instead of printed.
#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace tw::test {

class LogCapture {
public:
    explicit LogCapture(const char *category) : category_(category)
    {
        lines_().clear();
        name_() = category_;
        QLoggingCategory::setFilterRules(QString::fromLatin1(category_) + QStringLiteral("=true"));
        before_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
            if (context.category && QByteArrayView(context.category) == name_())
                lines_() << message;
        });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(before_);
        QLoggingCategory::setFilterRules(QString());
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &lines() const { return lines_(); }
    QString text() const { return lines_().join(u'\n'); }

private:
    // The handler is a plain function: what it fills lives here.
    static QStringList &lines_()
    {
        static QStringList lines;
        return lines;
    }
    static QByteArray &name_()
    {
        static QByteArray name;
        return name;
    }
    const char *category_;
    QtMessageHandler before_ = nullptr;
};

} // namespace tw::test
