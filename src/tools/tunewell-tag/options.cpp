#include "options.h"

namespace tw::tag {

const char kUsage[] = "usage: tunewell-tag [--json] [--title T] [--artist T] [--album T] [--year T] [--comment T]\n"
                      "                    [--attributes LETTERS] [--remove-tag] [--] FILE...\n";

Options parseOptions(const QList<QByteArray> &args)
{
    Options o;
    struct Valued {
        const char *name;
        std::optional<QString> Options::*field;
    };
    static const Valued kValued[] = {
        {"--title", &Options::title}, {"--artist", &Options::artist},   {"--album", &Options::album},
        {"--year", &Options::year},   {"--comment", &Options::comment}, {"--attributes", &Options::attributes},
    };

    bool onlyFiles = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray &arg = args[i];
        if (onlyFiles || !arg.startsWith('-') || arg == "-") {
            o.files.append(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        if (arg == "--json") {
            o.json = true;
            continue;
        }
        if (arg == "--remove-tag") {
            o.removeTag = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            o.help = true;
            continue;
        }
        bool known = false;
        for (const Valued &v : kValued) {
            const QByteArray name(v.name);
            if (arg == name) {
                if (i + 1 >= args.size()) {
                    o.error = QStringLiteral("%1 needs a value").arg(QLatin1String(name));
                    return o;
                }
                o.*(v.field) = QString::fromLocal8Bit(args[++i]);
                known = true;
            } else if (arg.startsWith(name + '=')) {
                o.*(v.field) = QString::fromLocal8Bit(arg.mid(name.size() + 1));
                known = true;
            }
            if (known)
                break;
        }
        if (!known) {
            o.error = QStringLiteral("unknown option %1").arg(QString::fromLocal8Bit(arg));
            return o;
        }
    }
    if (o.help)
        return o;
    if (o.removeTag && o.editsTag())
        o.error = QStringLiteral("--remove-tag cannot be combined with setting tag fields");
    else if (o.files.isEmpty())
        o.error = QStringLiteral("no file given");
    return o;
}

} // namespace tw::tag
