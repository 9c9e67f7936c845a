/*
 * Turns the text of a print layout into a ModelloStampa, line by line, and answers the lookups
 * made on the result. AnalizzaModello numbers the lines and hands them in order to one Lettore,
 * which files each element under the section opened last. A line that cannot be read adds an error
 * with its number and reading goes on, so the returned model can hold both errors and usable
 * parts. Style names and keywords are compared in lower case.
 */
#include "platform/stampa/ModelloStampa.h"

#include "platform/testo/FunzGen.h"

#include <cmath>

namespace {

// Stile names pass through here both when stored and when looked up; changing one side alone would
// make existing names unfindable.
QString piega(const QString &t) { return t.toLower(); }

// The words of a statement: quoted texts (with "" for a quote), "=", and runs of other
// characters. Null when a quote is not closed.
std::optional<QStringList> parole(const QString &t, QList<bool> *citate = nullptr)
{
    // For x=10 fmt="a ""b""" the words are x, =, 10, fmt, = and a "b". citate gets one flag per
    // word, at the same index, so a caller can tell a quoted "=" from the sign. A quoted empty
    // text still yields a word.
    QStringList out;
    qsizetype i = 0;
    while (i < t.size()) {
        if (t[i].isSpace()) {
            ++i;
            continue;
        }
        if (t[i] == u'=') {
            out << QStringLiteral("=");
            if (citate)
                citate->append(false);
            ++i;
            continue;
        }
        if (t[i] == u'"') {
            QString p;
            ++i;
            bool chiuso = false;
            while (i < t.size()) {
                if (t[i] == u'"') {
                    if (i + 1 < t.size() && t[i + 1] == u'"') {
                        p += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    chiuso = true;
                    break;
                }
                p += t[i++];
            }
            if (!chiuso)
                return std::nullopt;
            out << p;
            if (citate)
                citate->append(true);
            continue;
        }
        const qsizetype da = i;
        while (i < t.size() && !t[i].isSpace() && t[i] != u'=' && t[i] != u'"')
            ++i;
        out << t.mid(da, i - da);
        if (citate)
            citate->append(false);
    }
    return out;
}

// The position of the first ":" outside quotes, or -1.
qsizetype dueCifre(const QString &t)
{
    // A doubled quote flips the state twice and so changes nothing. After an unclosed quote no
    // colon counts; the whole rest then reaches parole, which refuses it.
    bool citato = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'"')
            citato = !citato;
        else if (t[i] == u':' && !citato)
            return i;
    }
    return -1;
}

// Accepts 0 to 100000. v is written before the range is checked, so after false it may hold a
// refused value and must not be used.
bool misura(const QString &t, double &v)
{
    if (!FunzGen::ENumero(t))
        return false;
    v = FunzGen::ANumero(t);
    return std::isfinite(v) && v >= 0 && v <= 100000;
}

// Reads one text: the current section, line number and element count carry over from line to line,
// so riga must be called in text order, on a fresh object for each model.
class Lettore {
public:
    ModelloStampa m;

    void riga(const QString &testo, int n)
    {
        mRiga = n;
        QString t = testo;
        // Measured before trimming, so surrounding blanks count and even a comment line can be too
        // long.
        if (t.size() > ModelloStampa::RigaMassima)
            return errore(QStringLiteral("riga troppo lunga"));
        t = t.trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            return;
        if (t.startsWith(u'['))
            return sezione(t);
        // The keyword also ends at ":" or "=", so "campo:Nome" gives "campo" and leaves ":Nome"
        // for elemento.
        const qsizetype spazio = [&] {
            qsizetype i = 0;
            while (i < t.size() && !t[i].isSpace() && t[i] != u':' && t[i] != u'=')
                ++i;
            return i;
        }();
        const QString parola = piega(t.left(spazio));
        if (parola == u"stile")
            return stile(t.mid(spazio));
        static const std::pair<const char16_t *, ElementoModello::Tipo> tipi[] = {
            {u"testo", ElementoModello::Tipo::Testo}, {u"campo", ElementoModello::Tipo::Campo},
            {u"linea", ElementoModello::Tipo::Linea}, {u"immagine", ElementoModello::Tipo::Immagine},
            {u"var", ElementoModello::Tipo::Var}};
        for (const auto &[nome, tipo] : tipi)
            if (parola == QStringView(nome))
                return elemento(tipo, t.mid(spazio));
        errore(QStringLiteral("istruzione sconosciuta \"") + t.left(spazio).left(40) + u'"');
    }

private:
    // Both lists grow together, so the same index gives a message and its line. Callers return
    // right after it, which keeps it to one error per line.
    void errore(const QString &perche)
    {
        m.errori << QStringLiteral("riga ") + QString::number(mRiga) + QStringLiteral(": ") + perche;
        m.righeErrate << mRiga;
    }

    void sezione(const QString &t)
    {
        // Cleared first, so that after a refused header the elements below are reported as outside
        // a section instead of landing in the previous one.
        mSezione = -1;
        if (!t.endsWith(u']'))
            return errore(QStringLiteral("manca \"]\""));
        QString dentro = t.mid(1, t.size() - 2);
        QString formato;
        // "[testata 1 2: A4]" gives format "A4" and the words testata, 1, 2; without a colon the
        // format stays empty.
        const qsizetype dc = dentro.indexOf(u':');
        if (dc >= 0) {
            formato = dentro.mid(dc + 1).trimmed();
            dentro = dentro.left(dc);
        }
        const QStringList p = dentro.split(u' ', Qt::SkipEmptyParts);
        if (p.isEmpty())
            return errore(QStringLiteral("sezione senza tipo"));
        SezioneModello s;
        const QString tipo = piega(p[0]);
        if (tipo == u"testata")
            s.tipo = SezioneModello::Tipo::Testata;
        else if (tipo == u"corpo")
            s.tipo = SezioneModello::Tipo::Corpo;
        else if (tipo == u"piede")
            s.tipo = SezioneModello::Tipo::Piede;
        else
            return errore(QStringLiteral("tipo di sezione sconosciuto \"") + p[0].left(40) + u'"');
        if (p.size() < 2)
            return errore(QStringLiteral("sezione senza codice"));
        for (qsizetype i = 1; i < p.size(); ++i) {
            bool ok = false;
            const int c = p[i].toInt(&ok);
            if (!ok || c < -32768 || c > 32767)
                return errore(QStringLiteral("codice di sezione non valido \"") + p[i].left(40) + u'"');
            // Sezione may fall back to a section without format, so the format is compared again:
            // a plain section for code 5 does not block one for code 5 with format "A4", but a
            // second "A4" is refused.
            if (m.Sezione(s.tipo, c, formato) && m.Sezione(s.tipo, c, formato)->formato.compare(formato, Qt::CaseInsensitive) == 0)
                return errore(QStringLiteral("sezione doppia per il codice ") + QString::number(c));
            s.codici << c;
        }
        s.formato = formato;
        s.riga = mRiga;
        m.sezioni.push_back(s);
        // An index rather than a pointer, since adding a section may move the stored ones.
        mSezione = static_cast<int>(m.sezioni.size()) - 1;
    }

    void stile(const QString &resto)
    {
        // Example: Titolo = "Times New Roman" 12 grassetto. Without the quotes "New" would stand
        // where the size is expected and the line would be refused.
        const auto p = parole(resto);
        if (!p)
            return errore(QStringLiteral("testo senza chiusura"));
        if (p->size() < 3 || !NomeValido((*p)[0]) || (*p)[1] != u"=")
            return errore(QStringLiteral("stile scritto in modo errato"));
        StileModello s;
        const QString valore = (*p)[2];
        // This form takes no size or other words; with anything after it the value is read as a
        // family name and needs a size.
        if (p->size() == 3 && valore.startsWith(QStringLiteral("FFPers-"), Qt::CaseInsensitive)) {
            s.fontPers = valore;
        } else {
            s.famiglia = valore;
            if (p->size() < 4 || !misura((*p)[3], s.punti) || s.punti < 1 || s.punti > 200)
                return errore(QStringLiteral("stile senza grandezza valida"));
            for (qsizetype i = 4; i < p->size(); ++i) {
                const QString w = piega((*p)[i]);
                if (w == u"grassetto")
                    s.grassetto = true;
                else if (w == u"corsivo")
                    s.corsivo = true;
                else
                    return errore(QStringLiteral("stile: parola sconosciuta \"") + (*p)[i].left(40) + u'"');
            }
        }
        // A later style of the same name replaces the earlier one.
        m.stili.insert(piega((*p)[0]), s);
    }

    void elemento(ElementoModello::Tipo tipo, const QString &resto)
    {
        if (mSezione < 0)
            return errore(QStringLiteral("istruzione fuori da una sezione"));
        // The limit covers the whole model, not each section, and refused elements do not count
        // towards it.
        if (mElementi >= ModelloStampa::ElementiMassimi)
            return errore(QStringLiteral("troppe istruzioni"));
        ElementoModello e;
        e.tipo = tipo;
        e.riga = mRiga;
        QString attributi = resto;
        // In "campo x=10 al=d: Totale" the content is "Totale" and the rest are attributes. A
        // colon inside a quoted attribute does not split the line.
        const qsizetype dc = dueCifre(resto);
        bool haContenuto = false;
        if (dc >= 0) {
            e.contenuto = resto.mid(dc + 1).trimmed();
            attributi = resto.left(dc);
            haContenuto = true;
        }
        QList<bool> citate;
        const auto p = parole(attributi, &citate);
        if (!p)
            return errore(QStringLiteral("testo senza chiusura"));
        qsizetype i = 0;
        if (tipo == ElementoModello::Tipo::Var) {
            // The name must be unquoted, and the value follows a colon: in "var Tot = 5" the "="
            // would be refused as an attribute.
            if (p->isEmpty() || !NomeValido((*p)[0]) || citate[0])
                return errore(QStringLiteral("var senza nome"));
            e.nome = (*p)[0];
            i = 1;
        }
        while (i < p->size()) {
            const QString nome = piega((*p)[i]);
            QString valore;
            bool haValore = false;
            // An attribute with a value takes three words (x, =, 10) and a bare one takes one; i
            // moves past them before the name is examined.
            if (i + 1 < p->size() && (*p)[i + 1] == u"=" && !citate[i + 1]) {
                if (i + 2 >= p->size())
                    return errore(QStringLiteral("manca il valore di ") + (*p)[i].left(40));
                valore = (*p)[i + 2];
                haValore = true;
                i += 3;
            } else {
                i += 1;
            }
            double v = 0;
            if (nome == u"x" || nome == u"y" || nome == u"l" || nome == u"h") {
                if (!haValore || !misura(valore, v))
                    return errore(QStringLiteral("misura non valida per ") + nome);
                // haL and haH tell a width or height written as 0 from one left out; x and y have
                // no such flag.
                if (nome == u"x") e.x = v;
                else if (nome == u"y") e.y = v;
                else if (nome == u"l") { e.l = v; e.haL = true; }
                else { e.h = v; e.haH = true; }
            } else if (nome == u"al" && haValore && valore.size() == 1 && QStringLiteral("scdSCD").contains(valore)) {
                // "al=D" and "ALD" both store "d"; the value is lowered here because only the
                // attribute name was folded above.
                e.allineamento = valore[0].toLower();
            } else if (nome.size() == 3 && nome.startsWith(QStringLiteral("al")) && !haValore &&
                       QStringLiteral("scd").contains(nome[2])) {
                e.allineamento = nome[2];
            } else if (nome == u"fmt" && haValore) {
                e.formato = valore;
            } else if (nome == u"stile" && haValore) {
                // Not checked against the styles read so far, so a style may be defined further
                // down; an unknown name shows up when Stile returns null.
                e.stile = valore;
            } else if (nome == u"acapo" && !haValore) {
                e.aCapo = true;
            } else {
                // i is already past the attribute, so it steps back 3 or 1 words to quote the name
                // as it was written.
                return errore(QStringLiteral("attributo non valido \"") + (*p)[i - (haValore ? 3 : 1)].left(40) + u'"');
            }
        }
        if ((tipo == ElementoModello::Tipo::Campo || tipo == ElementoModello::Tipo::Var) &&
            e.contenuto.startsWith(u'=')) {
            QString perche;
            // Compiled while reading, so a wrong expression is reported with its line. In a
            // "testo" element a leading "=" remains ordinary text.
            e.espressione = Espressione::Compila(e.contenuto.mid(1), &perche);
            if (!e.espressione)
                return errore(QStringLiteral("espressione errata: ") + perche);
        } else if (tipo == ElementoModello::Tipo::Immagine && e.contenuto.isEmpty()) {
            return errore(QStringLiteral("immagine senza file"));
        } else if (tipo == ElementoModello::Tipo::Campo && haContenuto && !e.contenuto.isEmpty() &&
                   !NomeValido(e.contenuto)) {
            return errore(QStringLiteral("nome di campo non valido \"") + e.contenuto.left(40) + u'"');
        }
        // Stored last, so a refused line leaves no partial element in the section.
        m.sezioni[static_cast<size_t>(mSezione)].elementi.push_back(std::move(e));
        ++mElementi;
    }

    int mRiga = 0;
    // Index into m.sezioni, or -1 before the first header and after a refused one.
    int mSezione = -1;
    int mElementi = 0;
};

} // namespace

bool NomeValido(const QString &t)
{
    // Letters are Unicode ones, so accented names pass. "Riga.Totale_2" is valid; "2a" and "_a"
    // are not, nor is an empty name.
    if (t.isEmpty() || !t[0].isLetter())
        return false;
    for (const QChar c : t)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.'))
            return false;
    return true;
}

const SezioneModello *ModelloStampa::Sezione(SezioneModello::Tipo tipo, int codice, const QString &formato) const
{
    // The first section without format is kept as a fallback while the search goes on, because a
    // later one may match the format exactly. A section with a different format is never returned.
    // The result points into the model and lasts only while its sections stay unchanged.
    const SezioneModello *semplice = nullptr;
    for (const SezioneModello &s : sezioni) {
        if (s.tipo != tipo || !s.codici.contains(codice))
            continue;
        if (!formato.isEmpty() && s.formato.compare(formato, Qt::CaseInsensitive) == 0)
            return &s;
        if (s.formato.isEmpty() && !semplice)
            semplice = &s;
    }
    return semplice;
}

const StileModello *ModelloStampa::Stile(const QString &nome) const
{
    const auto it = stili.constFind(piega(nome));
    return it == stili.cend() ? nullptr : &it.value();
}

ModelloStampa AnalizzaModello(const QString &testo)
{
    Lettore l;
    // Nothing is read from a text over the limit: the model comes back with this single error.
    if (testo.size() > ModelloStampa::TestoMassimo) {
        l.m.errori << QStringLiteral("riga 1: modello troppo lungo");
        l.m.righeErrate << 1;
        return l.m;
    }
    int n = 0;
    // Empty lines are counted too, so the numbers in the errors match the text.
    for (const QStringView r : QStringView(testo).split(u'\n')) {
        ++n;
        QString riga = r.toString();
        // Removed before riga measures the line, so that a CR LF ending does not count towards
        // RigaMassima.
        if (riga.endsWith(u'\r'))
            riga.chop(1);
        l.riga(riga, n);
    }
    return l.m;
}
