// The command-line tool's import of a JSON export onto a save, with the input as the JSON
// text. Properties: a text that is no JSON object of the export's format is refused as
// damaged (a SaveError, nothing else leaves the import); an import that is taken leaves a
// whole save of the same size and layout, and exporting that and importing it again
// changes nothing; the save's own export gives the save back byte for byte.
#include "FuzzKit.h"
#include "ImportBase.h"
#include "core/save/LayoutWalk.h"
#include "editors/history/SaveDiff.h"
#include "editors/tool/SaveFields.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace yk;
using namespace yk::fuzz;

namespace {

SaveLayout walked(const QByteArray& bytes) {
    SaveLayout layout;
    walkSaveBytes(bytes, layout, QStringLiteral("fuzz"));
    return layout;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QByteArray save = importBase();
    static const SaveLayout layout = walked(save);
    static const bool ownExport = [] {
        const QJsonDocument doc = QJsonDocument::fromJson(exportText(save, layout));
        return importSave(save, layout, doc.object()).bytes == save;
    }();
    YK_FUZZ_CHECK(ownExport);

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytesOf(data, size), &error);
    if (error.error != QJsonParseError::NoError)
        return 0;
    ImportResult r;
    try {
        r = importSave(save, layout, doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
    } catch (const SaveError& e) {
        YK_FUZZ_CHECK(e.kind() == SaveError::Kind::Format);
        return 0;
    }
    if (r.refusal) {
        YK_FUZZ_CHECK(!r.refusal->message.isEmpty());
        return 0;
    }
    YK_FUZZ_CHECK(r.bytes.size() == save.size());
    YK_FUZZ_CHECK(!notASave(r.bytes, QStringLiteral("x")));
    YK_FUZZ_CHECK(walked(r.bytes) == layout);
    const ImportResult again = importSave(r.bytes, layout, exportSave(r.bytes, layout));
    YK_FUZZ_CHECK(!again.refusal && again.bytes == r.bytes);
    return 0;
}
