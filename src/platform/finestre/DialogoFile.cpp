#include "platform/finestre/DialogoFile.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace DialogoFile {

namespace {

// Qt's own provider asks the MIME database with its default matching, which reads a file's
// first bytes when the name does not settle it.
class IconeDaNome : public QFileIconProvider {
public:
    QIcon icon(IconType tipo) const override { return QFileIconProvider::icon(tipo); }
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QFileIconProvider::icon(Drive);
        if (info.isDir())
            return QFileIconProvider::icon(Folder);
        return QFileIconProvider::icon(File);
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QFileIconProvider::type(info);
        const QMimeType tipo = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return tipo.isDefault() ? QStringLiteral("File") : tipo.comment();
    }
};

} // namespace

void SoloNomi(QFileDialog &dialogo)
{
    static IconeDaNome icone;
    dialogo.setIconProvider(&icone);
}

} // namespace DialogoFile
