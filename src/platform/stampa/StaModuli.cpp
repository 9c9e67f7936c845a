/*
 * Prints pages from a text template: it loads and parses the template, composes a section into
 * positioned pieces and draws them on the print object. Composing resolves variables, expressions
 * and caller fields, picks fonts, and wraps, cuts or shrinks text; drawing then adds the page
 * origin. Header, body rows and footer share one vertical position, mY, and a band kept free at
 * the page foot. A row that does not fit leaves its remaining pieces in mResto, and the caller
 * opens a new page and asks for the same row again. Template and data errors are collected in a
 * list, and printing goes on.
 */
#include "platform/stampa/StaModuli.h"

#include "platform/stampa/Espressione.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/RecDat.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Slack for comparing summed positions and widths. Without it a text exactly as wide as its field,
// or a row ending exactly at the page foot, could be refused through rounding.
constexpr double Eps = 1e-6;

} // namespace

// NumDoc must exist before the first document, since FineDoc updates it only when a document ends.
StaModuli::StaModuli(EventiStaModuli *eventi) : mEventi(eventi) { impostaVar(QStringLiteral("NumDoc"), 1); }

StaModuli::~StaModuli() = default;

void StaModuli::impostaVar(const QString &nome, const QVariant &v)
{
    if (mVar.Esiste(nome))
        mVar.Elemento(nome) = v;
    else
        mVar.Aggiungi(nome, v);
}

// SotAgg is normalised to a list, so a single value becomes a list of one and an invalid value an
// empty list. Any other parameter also drops the cached footer height, which fasciaPiede then
// works out again.
void StaModuli::ScriviPar(const QString &nome, int, const QVariant &valore)
{
    if (nome.compare(u"SotAgg", Qt::CaseInsensitive) == 0) { // kept as a list of texts
        QStringList lista;
        if (valore.metaType().id() == QMetaType::QVariantList || valore.metaType().id() == QMetaType::QStringList)
            for (const QVariant &v : valore.toList())
                lista << v.toString();
        else if (valore.isValid())
            lista << valore.toString();
        mPar.insert(nome.toLower(), lista);
        return;
    }
    mPar.insert(nome.toLower(), valore);
    mFascia = -1;
}

QVariant StaModuli::LeggiPar(const QString &nome, int) const { return mPar.value(nome.toLower()); }

void StaModuli::errore(int riga, const QString &testo)
{
    const QString t = QStringLiteral("Modello ") + mNomeModello + QStringLiteral(" riga ") + QString::number(riga) +
                      QStringLiteral(": ") + testo.left(300);
    if (mErroriVisti.contains(t) || mErrori.size() >= ErroriMassimi)
        return;
    mErroriVisti.insert(t);
    mErrori << t;
}

bool StaModuli::CaricaTesto(const QString &testo, const QString &tipo, const QString &modello)
{
    mNomeModello = modello;
    mFisso = tipo.trimmed().compare(u"M", Qt::CaseInsensitive) == 0;
    mModello = AnalizzaModello(testo);
    // The cached fonts are keyed by style name, and the new template may give the same name
    // another font.
    mFontStili.clear();
    for (qsizetype i = 0; i < mModello.errori.size(); ++i) {
        QString t = mModello.errori[i];
        // Takes off the parser's own prefix, as errore adds the line number again: in "riga 12:
        // testo" the colon is at 7, so the text from 9 on is kept. The lists errori and
        // righeErrate must run in parallel for this loop.
        t = t.mid(t.indexOf(u':') + 2);
        errore(mModello.righeErrate[i], t);
    }
    // The footer height and the pieces left over from a split row belong to the previous template.
    mFascia = -1;
    mResto.clear();
    if (mStampa)
        mStampa->UnitaFisseSet(mFisso);
    // Lines that could not be read do not make the load fail: the result is true and the errors
    // are in the list.
    return true;
}

bool StaModuli::CaricaModello(const QString &chiave, const QString &tipo, const QString &modello)
{
    // Set before reading, so that the errors of a failed load carry the name of the template asked
    // for.
    mNomeModello = modello;
    QString testo;
    bool trovato = false;
    try {
        RecDat rd;
        const QString h = rd.ApriLegata(
            mDb, mNomeDb, QString(),
            QStringLiteral("SELECT Testo FROM StaModTesti WHERE Programma = ? AND Tipo = ? AND Modello = ?"),
            {chiave, tipo.trimmed().toUpper(), modello}, true, RecDat::Snapshot);
        if (!rd.Vuoto(h)) {
            trovato = true;
            testo = rd.LeggiCampo(h, QStringLiteral("Testo")).toString();
        }
        rd.Chiudi(h);
    } catch (const std::exception &e) {
        errore(0, QStringLiteral("lettura non riuscita: ") + QString::fromUtf8(e.what()));
        return false;
    }
    if (!trovato) {
        // With no row found the template is emptied, so later calls find no section and draw
        // nothing. A read that throws leaves the loaded sections as they were.
        mModello = ModelloStampa();
        errore(0, QStringLiteral("modello non trovato per ") + chiave + QStringLiteral(" tipo ") + tipo);
        return false;
    }
    return CaricaTesto(testo, tipo, modello);
}

// Top left corner of the printing area in page units: the printable area plus the margins, given
// in columns and rows in fixed mode. A parameter never written reads as 0, and nan or inf is
// ignored so it cannot spoil every position.
QPointF StaModuli::origine() const
{
    const QRectF a = mStampa ? mStampa->AreaStampabile() : QRectF();
    const double x = mFisso ? LeggiPar(QStringLiteral("ColSinistro")).toDouble()
                            : LeggiPar(QStringLiteral("MargineSinistro")).toDouble();
    const double y = mFisso ? LeggiPar(QStringLiteral("RigheAlto")).toDouble()
                            : LeggiPar(QStringLiteral("MargineAlto")).toDouble();
    return QPointF(a.left() + (std::isfinite(x) ? x : 0), a.top() + (std::isfinite(y) ? y : 0));
}

// The element's own style comes first, then the print object's default style for labels or for
// fields. A missing style is reported only when the element names it; a missing default quietly
// gives the predefined font.
QFont StaModuli::font(const ElementoModello &e)
{
    QString nome = e.stile;
    if (nome.isEmpty() && mStampa)
        nome = e.tipo == ElementoModello::Tipo::Testo ? mStampa->StileEtichette() : mStampa->StileCampi();
    const StileModello *s = nome.isEmpty() ? nullptr : mModello.Stile(nome);
    if (!s) {
        if (!e.stile.isEmpty())
            errore(e.riga, QStringLiteral("stile ") + e.stile + QStringLiteral(" non definito"));
        return ::Stampa::FontPredefinito();
    }
    // Fonts added to the print object are asked for each time and stay out of mFontStili, which
    // holds those built from family and size.
    if (!s->fontPers.isEmpty()) {
        bool trovato = false;
        QFont f = mStampa ? mStampa->FontPersonale(s->fontPers, &trovato) : ::Stampa::FontPredefinito();
        if (!trovato)
            errore(e.riga, QStringLiteral("font ") + s->fontPers + QStringLiteral(" non disponibile"));
        return f;
    }
    if (const auto it = mFontStili.constFind(nome); it != mFontStili.cend())
        return it.value();
    QFont f(s->famiglia);
    f.setPointSizeF(s->punti);
    f.setBold(s->grassetto);
    f.setItalic(s->corsivo);
    mFontStili.insert(nome, f);
    return f;
}

// Finds the value of a field or variable from its expression, its literal text (var) or the
// caller's GetValore. On false the error is already reported and v must not be used. The flag
// numero decides later whether the text may be cut.
bool StaModuli::valore(const ElementoModello &e, QVariant &v, bool &numero)
{
    numero = false;
    if (e.espressione) {
        Espressione *val = mValutatore;
        // The evaluator given from outside is preferred; a private one is made at the first
        // expression that needs it, then reused.
        if (!val) {
            if (!mValutatoreProprio)
                mValutatoreProprio = std::make_unique<Espressione>();
            val = mValutatoreProprio.get();
        }
        QString perche;
        if (!val->Valuta(*e.espressione, v, &perche)) {
            errore(e.riga, perche);
            return false;
        }
        const int id = v.metaType().id();
        numero = id == QMetaType::Double || id == QMetaType::Int || id == QMetaType::LongLong;
        return true;
    }
    if (e.tipo == ElementoModello::Tipo::Var) {
        v = e.contenuto;
        return true;
    }
    if (e.contenuto.isEmpty()) {
        v = QString();
        return true;
    }
    QString ritorno, ver, des;
    // The code starts as 8, which is not numeric, so a caller that leaves it alone gives a text;
    // codes 2 to 6 mark a number. With no receiver err is set by hand and takes the same error
    // path.
    int tipo = 8;
    long err = 0;
    if (mEventi)
        mEventi->GetValore(e.contenuto, ritorno, tipo, ver, err, des);
    else
        err = -2002;
    if (err != 0) {
        errore(e.riga, des.isEmpty() ? QStringLiteral("campo ") + e.contenuto + QStringLiteral(" non disponibile") : des);
        return false;
    }
    v = ritorno;
    numero = tipo >= 2 && tipo <= 6;
    return true;
}

// A format that is a valid name is looked up through the caller, and is itself the mask if that
// fails. A mask such as "#,##0.00" does not start with a letter, so it is returned without asking.
QString StaModuli::maschera(const QString &fmt)
{
    if (!NomeValido(fmt) || !mEventi)
        return fmt;
    QString ritorno, ver, des;
    int tipo = 8;
    long err = 0;
    mEventi->GetValore(fmt, ritorno, tipo, ver, err, des);
    return err == 0 ? ritorno : fmt;
}

// In fixed mode each character takes one unit, so a width of 12.7 holds 12. Otherwise advances are
// added one by one, up to the first character that would pass the edge.
int StaModuli::taglia(const QString &testo, double larghezza, const QFont &f) const
{
    // How many characters of the text fit in the width (by the characters' advances).
    if (mFisso)
        return static_cast<int>(std::min<double>(testo.size(), std::floor(larghezza + Eps)));
    double w = 0;
    int n = 0;
    for (const QChar c : testo) {
        w += mStampa ? mStampa->LarghezzaTesto(QString(c), f) : 1;
        if (w > larghezza + Eps)
            break;
        ++n;
    }
    return n;
}

// Fills lines word by word. In fixed mode with width 10, "uno due quattro" gives "uno due" and
// "quattro", since all three need 15. Runs of spaces shrink to one, an empty paragraph keeps an
// empty line, and text beyond RigheCampoMassime lines is dropped.
QStringList StaModuli::aCapo(const QString &testo, double larghezza, const QFont &f) const
{
    const auto largo = [&](const QString &t) { return mStampa ? mStampa->LarghezzaTesto(t, f) : t.size(); };
    QStringList out;
    QString t = testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    for (const QString &paragrafo : t.split(u'\n')) {
        QString riga;
        for (QString parola : paragrafo.split(u' ', Qt::SkipEmptyParts)) {
            if (out.size() >= RigheCampoMassime)
                return out;
            const QString prova = riga.isEmpty() ? parola : riga + u' ' + parola;
            if (largo(prova) <= larghezza + Eps) {
                riga = prova;
                continue;
            }
            if (!riga.isEmpty())
                out << riga;
            riga.clear();
            // A word wider than the field is broken where it reaches the edge.
            while (largo(parola) > larghezza + Eps && out.size() < RigheCampoMassime) {
                // At least one character is taken even when none fits; with 0 the word would never
                // get shorter and the loop would fill up with empty lines.
                const int n = std::max(1, taglia(parola, larghezza, f));
                out << parola.left(n);
                parola = parola.mid(n);
            }
            // The tail of a broken word stays open for the next words: 23 characters in width 10
            // give two full lines and 3 characters that begin the third.
            riga = parola;
        }
        if (out.size() >= RigheCampoMassime)
            return out;
        out << riga;
    }
    return out;
}

bool StaModuli::immagine(const ElementoModello &e, QImage &img)
{
    // Only files inside the images folder, whatever the name says.
    const QString base = QFileInfo(mDirImmagini).canonicalFilePath();
    if (mDirImmagini.isEmpty() || base.isEmpty()) {
        errore(e.riga, QStringLiteral("cartella immagini non disponibile"));
        return false;
    }
    // The canonical path has links and ".." resolved, so the prefix test compares real places:
    // with base /a/img the name "../x.png" becomes /a/x.png and is refused. The added slash keeps
    // /a/img2 from passing as /a/img. A file that does not exist gives an empty path.
    const QString percorso = QFileInfo(QDir(base), e.contenuto).canonicalFilePath();
    if (percorso.isEmpty() || !percorso.startsWith(base + u'/') || !QFileInfo(percorso).isFile()) {
        errore(e.riga, QStringLiteral("immagine ") + e.contenuto + QStringLiteral(" non trovata nella cartella immagini"));
        return false;
    }
    // Kept by path without looking at the file again, so a picture changed on disk during the
    // print shows its old content while it stays in the cache.
    if (const auto it = mImmagini.constFind(percorso); it != mImmagini.cend()) {
        img = it.value();
        return true;
    }
    QImageReader lettore(percorso);
    // The size is asked before the pixels are decoded, so a huge picture is refused without its
    // memory being taken. The product is made in 64 bits because two int sides could overflow.
    const QSize dim = lettore.size();
    if (dim.isValid() && qint64(dim.width()) * dim.height() > 40'000'000) {
        errore(e.riga, QStringLiteral("immagine ") + e.contenuto + QStringLiteral(" troppo grande"));
        return false;
    }
    img = lettore.read();
    if (img.isNull()) {
        errore(e.riga, QStringLiteral("immagine ") + e.contenuto + QStringLiteral(" non leggibile"));
        return false;
    }
    // The pictures read so far start again rather than pile up past the bound.
    if (mByteImmagini + img.sizeInBytes() > ByteImmaginiTenute) {
        mImmagini.clear();
        mByteImmagini = 0;
    }
    // A picture larger than the whole bound is still printed, but read again at each use.
    if (img.sizeInBytes() <= ByteImmaginiTenute) {
        mImmagini.insert(percorso, img);
        mByteImmagini += img.sizeInBytes();
    }
    return true;
}

bool StaModuli::SembraNumero(const QString &testo)
{
    // A sign, digits with their decimal comma and thousands points, and at most a per cent
    // sign after them: what a number formatted by a template looks like.
    static const QRegularExpression numero(QStringLiteral(R"(^\s*[-+]?(\d[\d.,]*|[.,]\d[\d.,]*)\s*%?\s*$)"));
    // Matches "1.234,50", "-5 %" and ",5", but not "12/03/2024", "A12" or an empty text. Digits
    // and points in any order pass, so "12.03.2024" counts as a number too and is not cut.
    return numero.match(testo).hasMatch();
}

// Makes one piece for a number without losing a digit: first a smaller font, then a wider box. In
// fixed mode or without a print object the font stays and just the box grows.
StaModuli::Pezzo StaModuli::numeroIntero(const ElementoModello &e, const QString &testo, const QFont &f,
                                         Qt::Alignment al, const QVariant &v, bool numero, double altezza) const
{
    Pezzo p;
    p.testo = testo;
    p.font = f;
    p.al = al;
    p.valore = v;
    p.numero = numero;
    const double h = e.haH ? std::max(e.h, altezza) : altezza;
    const auto largo = [&](const QFont &font) { return mStampa ? mStampa->LarghezzaTesto(testo, font) : testo.size(); };
    double larg = largo(f);
    bool piuPiccolo = false;
    if (e.haL && larg > e.l + Eps && !mFisso && mStampa) {
        // Smaller by steps down to half its size; what is still too wide then takes more room.
        const bool punti = f.pointSizeF() > 0;
        const double base = punti ? f.pointSizeF() : f.pixelSize();
        QFont piccolo = f;
        // Starts from the ratio needed: a text 25 wide in a field of 20 begins at 0.8, then goes
        // down by 0.02 while the measured width is still too large. The lower limit of 0.5 also
        // ends the loop.
        for (double fattore = std::clamp(e.l / larg, 0.5, 1.0);; fattore = std::max(0.5, fattore - 0.02)) {
            if (punti)
                piccolo.setPointSizeF(base * fattore);
            else
                piccolo.setPixelSize(std::max(1, static_cast<int>(std::floor(base * fattore))));
            larg = largo(piccolo);
            if (larg <= e.l + Eps || fattore <= 0.5)
                break;
        }
        p.font = piccolo;
        piuPiccolo = true;
    }
    const double l = e.haL ? std::max(e.l, larg) : larg;
    // A number wider than its field grows away from the side it is aligned to.
    double x = e.x;
    if (e.haL && l > e.l) {
        // With right alignment the right edge stays put: field x 100, width 20, text 30 gives x 90
        // and still ends at 120.
        if (al & Qt::AlignRight)
            x = e.x + e.l - l;
        else if (al & Qt::AlignHCenter)
            x = e.x + (e.l - l) / 2;
        x = std::max(x, std::min(e.x, 0.0)); // never out past the section's left edge
    }
    // The smaller figures stand at the foot of the line's box, near the baseline of the others.
    if (piuPiccolo)
        p.al |= Qt::AlignBottom;
    // A shrunk number gets the line height of the original font instead of the field's h; aligned
    // to the foot of a taller box it would sink below its neighbours.
    p.r = QRectF(x, e.y, l, piuPiccolo ? altezza : h);
    return p;
}

// Turns a section into pieces placed from the section's own top left corner. Elements run in
// template order, so a var must come before the fields that use it. Composing sets variables and
// calls the caller, so doing it twice for one row repeats those effects.
StaModuli::Pezzi StaModuli::componi(const SezioneModello &s)
{
    Pezzi out;
    const double interl = mFisso || !mStampa ? 0 : std::max(0.0f, mStampa->Interl());
    for (const ElementoModello &e : s.elementi) {
        switch (e.tipo) {
        case ElementoModello::Tipo::Var: {
            QVariant v;
            bool numero = false;
            // When the value fails the variable keeps what it had before.
            if (valore(e, v, numero))
                impostaVar(e.nome, v);
            continue;
        }
        case ElementoModello::Tipo::Linea: {
            Pezzo p;
            // With both sides above 0 it is a filled box; with either at 0 it is a line.
            p.tipo = e.h > 0 && e.l > 0 ? ElementoPagina::Tipo::Pieno : ElementoPagina::Tipo::Linea;
            p.r = QRectF(e.x, e.y, e.l, e.h);
            out.push_back(p);
            continue;
        }
        case ElementoModello::Tipo::Immagine: {
            Pezzo p;
            if (!immagine(e, p.immagine))
                continue;
            // Height over width, used to find a missing side. Outside fixed mode a 200 by 100
            // picture has 0.5: l=40 alone gives h 20, and h=20 alone gives l 40. With both given
            // the picture takes that box, whatever its own shape.
            const double rapporto = double(p.immagine.height()) / std::max(1, p.immagine.width());
            double l = e.haL ? e.l : (mFisso ? p.immagine.width() / 10.0 : p.immagine.width() * 25.4 / 96);
            double h = e.haH ? e.h : l * rapporto * (mFisso ? 10.0 / 6 / 2.5 : 1);
            if (!e.haL && e.haH)
                l = h / std::max(rapporto, 1e-9);
            p.tipo = ElementoPagina::Tipo::Immagine;
            p.r = QRectF(e.x, e.y, l, h);
            out.push_back(p);
            continue;
        }
        case ElementoModello::Tipo::Testo:
        case ElementoModello::Tipo::Campo:
            break;
        }
        const QFont f = font(e);
        QVariant v;
        bool numero = false;
        QString testo;
        if (e.tipo == ElementoModello::Tipo::Testo) {
            testo = e.contenuto;
        } else if (valore(e, v, numero)) {
            testo = e.formato.isEmpty() ? ValutaEspr::ATesto(v) : ValutaEspr::Formato(v, maschera(e.formato));
            // A value that arrives as text but reads as a number under a numeric mask is treated
            // as a number as well, and so is not cut.
            numero = numero || (!e.formato.isEmpty() && ValutaEspr::ENumerico(v) && FunzGen::ENumero(v));
        }
        if (e.haL && e.l <= 0)
            continue; // a field of width 0 prints nothing
        testo.truncate(CampoMassimo);
        // Distance from one line to the next; each piece is one line high without the extra
        // spacing, so the last line adds no gap below it.
        const double alt = (mStampa ? mStampa->AltezzaRiga(f) : 1) + interl;
        const Qt::Alignment al = e.allineamento == u'd' ? Qt::AlignRight
                                 : e.allineamento == u'c' ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
        // This applies to fields alone: a fixed text such as "2024" is cut to its width like any
        // label.
        if (e.tipo == ElementoModello::Tipo::Campo && (numero || SembraNumero(testo))) {
            // A number cut to its field would read as another number: it is printed whole, on
            // one line, smaller when it is wider than its field.
            testo.replace(u'\r', u' ').replace(u'\n', u' ');
            out.push_back(numeroIntero(e, testo, f, al, v, numero, alt - interl));
            continue;
        }
        QStringList righe;
        if (e.aCapo && e.haL) {
            righe = aCapo(testo, e.l, f);
        } else {
            // The pair goes first, otherwise one Windows line break would leave two spaces.
            testo.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            testo.replace(u'\n', u' ');
            testo.replace(u'\r', u' ');
            if (e.haL)
                testo.truncate(taglia(testo, e.l, f));
            righe << testo;
        }
        for (qsizetype i = 0; i < righe.size(); ++i) {
            Pezzo p;
            p.testo = righe[i];
            p.font = f;
            p.al = al;
            p.valore = v;
            p.numero = numero && righe.size() == 1;
            const double larg = e.haL ? e.l : (mStampa ? mStampa->LarghezzaTesto(p.testo, f) : p.testo.size());
            const double h = e.haH && righe.size() == 1 ? std::max(e.h, alt - interl) : alt - interl;
            p.r = QRectF(e.x, e.y + i * alt, larg, h);
            out.push_back(p);
        }
    }
    return out;
}

// Lowest edge of the pieces, measured from the section's top; no pieces give 0.
double StaModuli::altezza(const Pezzi &pezzi) const
{
    double h = 0;
    for (const Pezzo &p : pezzi)
        h = std::max(h, p.r.bottom());
    return h;
}

// Evaluating here would call the caller and change variables before the footer is really printed.
// So a wrapped field counts as one line, a picture or rule counts the h written in the template,
// and a var takes no room.
double StaModuli::altezzaStatica(const SezioneModello &s) const
{
    // The height a section takes with one line a field, without evaluating anything.
    double h = 0;
    for (const ElementoModello &e : s.elementi) {
        double alto = e.h;
        if (e.tipo == ElementoModello::Tipo::Testo || e.tipo == ElementoModello::Tipo::Campo) {
            const QString nome = !e.stile.isEmpty() ? e.stile
                                 : !mStampa         ? QString()
                                 : e.tipo == ElementoModello::Tipo::Testo ? mStampa->StileEtichette()
                                                                          : mStampa->StileCampi();
            QFont f = ::Stampa::FontPredefinito();
            if (const StileModello *st = nome.isEmpty() ? nullptr : mModello.Stile(nome)) {
                if (!st->fontPers.isEmpty() && mStampa) {
                    f = mStampa->FontPersonale(st->fontPers);
                } else if (st->fontPers.isEmpty()) {
                    f = QFont(st->famiglia);
                    f.setPointSizeF(st->punti);
                    f.setBold(st->grassetto);
                }
            }
            alto = std::max(e.haH ? e.h : 0.0, mStampa ? mStampa->AltezzaRiga(f) : 1);
        } else if (e.tipo == ElementoModello::Tipo::Var) {
            continue;
        }
        h = std::max(h, e.y + alto);
    }
    return h;
}

// The band is as high as the tallest footer of any code: with footers of 20 and 35 every page
// keeps 35 free, so the body ends at the same height whichever footer is printed. A negative
// mFascia means not yet worked out.
double StaModuli::fasciaPiede()
{
    if (mFascia < 0) {
        mFascia = 0;
        for (const SezioneModello &s : mModello.sezioni)
            if (s.tipo == SezioneModello::Tipo::Piede)
                mFascia = std::max(mFascia, altezzaStatica(s));
    }
    return mFascia;
}

// The horizontal origin is added here, while oy must already contain the vertical one, as mY does.
void StaModuli::disegna(const Pezzi &pezzi, double oy)
{
    if (!mStampa)
        return;
    const double ox = origine().x();
    for (const Pezzo &p : pezzi) {
        const QRectF r = p.r.translated(ox, oy);
        switch (p.tipo) {
        case ElementoPagina::Tipo::Testo:
            mStampa->Testo(r, p.testo, p.font, p.al, p.valore, p.numero);
            break;
        case ElementoPagina::Tipo::Immagine:
            mStampa->Immagine(r, p.immagine);
            break;
        case ElementoPagina::Tipo::Pieno:
            mStampa->Linea(r.left(), r.top(), r.right(), r.bottom(), 0, QStringLiteral("BF"));
            break;
        default:
            mStampa->Linea(r.left(), r.top(), r.right(), r.bottom(), 0, QString());
            break;
        }
    }
}

// Runs once a page, from whichever of Testata, Riga or Piede comes first, so a page without a
// header works too. The units are set again because the print object may not have been there when
// the template was loaded.
void StaModuli::preparaPagina()
{
    if (mPaginaPronta)
        return;
    mPaginaPronta = true;
    if (mStampa)
        mStampa->UnitaFisseSet(mFisso);
    mY = mInizioCorpo = origine().y();
}

void StaModuli::Testata(int flag)
{
    // Forces a fresh start at the top, even if the page was already prepared.
    mPaginaPronta = false;
    preparaPagina();
    const SezioneModello *s = mModello.Sezione(SezioneModello::Tipo::Testata, flag, QString());
    if (!s)
        return;
    const Pezzi pezzi = componi(*s);
    const double fondo = (mStampa ? mStampa->AreaStampabile().bottom() : 0) - fasciaPiede();
    const double h = altezza(pezzi);
    if (mY + h > fondo + Eps)
        errore(s->riga, QStringLiteral("la testata non lascia spazio al corpo"));
    disegna(pezzi, mY);
    // A header that is too tall stops the position at the footer band: from 10 with height 300 and
    // band at 260 the body starts at 260. The inner max keeps the position from moving up when the
    // band lies above it.
    mY = std::min(mY + h, std::max(mY, fondo));
    // Riga compares mY with this to know whether the page still has no body rows.
    mInizioCorpo = mY;
}

// Prints one body section, or the part that fits. When piuDaStampare comes back true the caller
// must open a new page and call again with the same code and format. paginaPiena is set here but
// not cleared, so the caller resets it. An interrupted print is reported through stop, and the row
// is still drawn.
void StaModuli::Riga(int codice, bool &piuDaStampare, bool &stop, bool &terzo, bool &paginaPiena,
                     const QString &formato)
{
    piuDaStampare = false;
    terzo = false;
    stop = mStampa && mStampa->Interrotta();
    preparaPagina();
    const SezioneModello *s = mModello.Sezione(SezioneModello::Tipo::Corpo, codice, formato);
    if (!s) {
        mResto.clear();
        return;
    }
    Pezzi pezzi;
    // Continues with the pieces already composed, so fields and expressions of a split row are not
    // evaluated twice. Another code or format drops what was left.
    if (!mResto.empty() && mRestoCodice == codice && mRestoFormato.compare(formato, Qt::CaseInsensitive) == 0)
        pezzi = std::move(mResto);
    else
        pezzi = componi(*s);
    mResto.clear();
    const double fondo = (mStampa ? mStampa->AreaStampabile().bottom() : 0) - fasciaPiede();
    const double spazio = fondo - mY;
    // The first line that does not fit: it and everything below it go to the next page.
    double taglio = std::numeric_limits<double>::infinity();
    for (const Pezzo &p : pezzi)
        if (p.r.bottom() > spazio + Eps)
            taglio = std::min(taglio, p.r.top());
    if (!std::isfinite(taglio)) {
        disegna(pezzi, mY);
        mY += altezza(pezzi);
        return;
    }
    const bool paginaVuota = mY <= mInizioCorpo + Eps;
    // On a page that already has rows a cut at 0 moves the whole section over. On an empty page
    // that would repeat for ever, so here piuDaStampare stays false and the section ends.
    if (taglio <= Eps && paginaVuota) {
        // Not even an empty page holds its first line: print what starts on the page, drop the rest.
        errore(s->riga, QStringLiteral("sezione troppo alta per la pagina, tagliata"));
        Pezzi dentro;
        for (const Pezzo &p : pezzi)
            if (p.r.top() < spazio - Eps || p.r.top() <= Eps)
                dentro.push_back(p);
        disegna(dentro, mY);
        mY = fondo;
        paginaPiena = true;
        return;
    }
    Pezzi ora;
    for (Pezzo &p : pezzi) {
        if (p.r.top() < taglio - Eps) {
            ora.push_back(std::move(p));
        } else {
            // Moves the rest up so that its first line starts at the top of the next page's body.
            p.r.translate(0, -taglio);
            mResto.push_back(std::move(p));
        }
    }
    disegna(ora, mY);
    // The page counts as full even if some room was left above the band.
    mY = fondo;
    mRestoCodice = codice;
    mRestoFormato = formato;
    piuDaStampare = true;
    paginaPiena = true;
}

// The footer starts at the top of the band, wherever the body ended, and mY does not move. It is
// composed now, so it shows the variables as they stand at this call.
void StaModuli::Piede(int codice, bool)
{
    preparaPagina();
    const SezioneModello *s = mModello.Sezione(SezioneModello::Tipo::Piede, codice, QString());
    if (!s)
        return;
    const double fondo = (mStampa ? mStampa->AreaStampabile().bottom() : 0) - fasciaPiede();
    disegna(componi(*s), fondo);
}

void StaModuli::NuovaPagina()
{
    if (mStampa)
        mStampa->NuovaPagina();
    // The position is reset by the next section printed. mResto is kept on purpose, as the split
    // row goes on there.
    mPaginaPronta = false;
}

// NumDoc is the number of the document about to start: 3 once two have ended. Leftover pieces are
// dropped so that a split row cannot run on into the next document.
void StaModuli::FineDoc()
{
    ++mDocumentiFiniti;
    impostaVar(QStringLiteral("NumDoc"), 1 + mDocumentiFiniti);
    mResto.clear();
}
