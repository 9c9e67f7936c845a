#pragma once
// Links planted where the program writes: a link that leads nowhere (to a name outside the
// folder that does not exist) and a link to a file outside the folder. Whatever the writer does,
// nothing may appear outside and the outside file keeps its bytes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

class CollegamentiProva {
public:
    enum class Tipo { Pendente, AFileFuori };
    static constexpr Tipo Tipi[] = {Tipo::Pendente, Tipo::AFileFuori};

    static const char *Nome(Tipo t) { return t == Tipo::Pendente ? "collegamento pendente" : "collegamento a un file fuori"; }

    CollegamentiProva()
    {
        QFile f(Esistente());
        if (f.open(QIODevice::WriteOnly))
            f.write(Originale);
    }

    // The file outside that a link leads to, and the name outside that a pendent link names.
    QString Esistente() const { return mFuori.filePath(QStringLiteral("esistente.txt")); }
    QString Mancante() const { return mFuori.filePath(QStringLiteral("mancante.txt")); }

    // Puts a link of that kind under the name.
    bool Pianta(const QString &nome, Tipo t) const
    {
        const QByteArray verso = QFile::encodeName(t == Tipo::Pendente ? Mancante() : Esistente());
        return ::symlink(verso.constData(), QFile::encodeName(nome).constData()) == 0;
    }

    // Whether the name is a link still leading where it was planted.
    bool AncoraCollegamento(const QString &nome, Tipo t) const
    {
        return QFileInfo(nome).isSymLink() && QFileInfo(nome).symLinkTarget() == (t == Tipo::Pendente ? Mancante() : Esistente());
    }

    // Nothing was written outside: the outside file as it was, and nothing new beside it.
    testing::AssertionResult IntattoFuori() const
    {
        QFile f(Esistente());
        if (!f.open(QIODevice::ReadOnly))
            return testing::AssertionFailure() << "il file fuori non si legge più";
        const QByteArray byte = f.readAll();
        if (byte != Originale)
            return testing::AssertionFailure() << "il file fuori è cambiato: " << byte.toStdString();
        const QStringList presenti = QDir(mFuori.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (presenti != QStringList{QStringLiteral("esistente.txt")})
            return testing::AssertionFailure() << "fuori ora c'è: " << presenti.join(u' ').toStdString();
        return testing::AssertionSuccess();
    }

    static constexpr char Originale[] = "originale, fuori dalla cartella\n";

private:
    QTemporaryDir mFuori;
};
