/*
 * Gathers drawn elements into pages and sends them to a preview window, a delimited text file,
 * fixed-width text, or a PDF that goes to a print queue or a named file. Drawing calls append to
 * mPagina, and the first one opens the destination through apriUscita; emettiPagina renders each
 * page when NuovaPagina or Termina closes it. Text and PDF output is only collected along the way,
 * and chiudiUscita delivers it at the end, so a print interrupted before then delivers none of it.
 * mInterrotta is the shared stop flag, and mErrore keeps the first failure. Positions are
 * millimetres, or character cells when mFisse is set.
 */
#include "platform/stampa/Stampa.h"

#include "platform/consegna/ErroriFile.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/testo/Cp1252.h"
#include "platform/stampa/Espressione.h"
#include "platform/consegna/FileConsegna.h"
#include "platform/stampa/FontPers.h"
#include "platform/testo/FunzGen.h"
#include "platform/stampa/InterfacciaAnteprima.h"
#include "platform/stampa/InterfacciaInCorso.h"
#include "platform/stampa/InvioEmail.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampanti.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// With these two pitches the default page of 80 × 66 cells measures 203.2 × 279.4 mm.
constexpr double MmColonna = 25.4 / 10; // 10 characters an inch
constexpr double MmRiga = 25.4 / 6;     // 6 lines an inch
constexpr double DpiMisura = 1200;      // text is measured as it lays out at this resolution

// True for a colon in second place or a leading backslash. Such a name would be an ordinary
// relative file name here, so callers refuse it rather than create an oddly named file.
bool formaWindows(const QString &percorso)
{
    return (percorso.size() >= 2 && percorso[1] == u':') || percorso.startsWith(u'\\');
}

// "27,64" is the bytes 27 and 64; any other text is itself in Windows-1252.
QByteArray codiciControllo(const QString &testo)
{
    // One to three digits per item, blanks allowed around each: "27, 64" is a list, while "27;64"
    // and "1234" are plain text.
    static const QRegularExpression lista(QStringLiteral(R"(^\s*\d{1,3}(\s*,\s*\d{1,3})*\s*$)"));
    if (lista.match(testo).hasMatch()) {
        QByteArray out;
        bool ok = true;
        for (const QString &p : testo.split(u',')) {
            const int b = p.trimmed().toInt();
            ok = ok && b <= 255;
            out.append(static_cast<char>(b));
        }
        // One number above 255 makes the whole text literal: "27,300" matches the pattern, but 300
        // is no byte, so its six characters are encoded instead.
        if (ok)
            return out;
    }
    return Cp1252::Codifica(testo);
}

// The single pixel is never painted; the image exists to carry a resolution to the font metrics.
// 1200 dots an inch become 47244 dots a metre.
QImage immagineRiferimento()
{
    QImage i(1, 1, QImage::Format_ARGB32);
    const int dpm = static_cast<int>(std::lround(DpiMisura / 0.0254));
    i.setDotsPerMeterX(dpm);
    i.setDotsPerMeterY(dpm);
    return i;
}

} // namespace

// Where the finished pages go: a painter on paper, PDF or nothing (preview images are painted
// page by page), or the bytes of a text destination.
struct Stampa::Uscita {
    // Copied from the options when the output opens: 1 preview, 2 delimited file, 3 fixed-width
    // text for a queue, a device or a file, any other value paper or PDF.
    int destinazione = 0;
    // Paper: the pages as a PDF in memory, sent to the queue as one job at the end, with its
    // options; so the print knows what the queue did with it.
    QString coda;
    QList<QPair<QByteArray, QByteArray>> opzioniCoda;
    // Set only for paper; chiudiUscita tells a queue job from a PDF file by it.
    std::unique_ptr<QBuffer> carta;
    // The PDF goes into a file of its own made new beside the final name (never through a link);
    // the writer, which only borrows it, goes first.
    std::unique_ptr<QFile> pdfFile;
    std::unique_ptr<QPdfWriter> pdf;
    // Kept apart from pdfFile because the file is renamed or removed after that object has gone.
    QString pdfTemporaneo;
    // Declared after pdf, so destroyed before it: a painter must not outlive the device it is
    // active on.
    QPainter pittore;
    // The whole output of destinations 2 and 3, already encoded, written in one go at the close.
    QByteArray testo;
    bool anteprima = false;
    // True once the preview has been given this print and shown, which happens with the first
    // page; without it no closing message is written there.
    bool vistaLegata = false;
};

Stampa::Stampa() = default;

// Destroying a print that was never finished cancels it: with mInterrotta set, Termina skips the
// open page and delivers nothing, but still releases the output and resets the caller's oiStaAtt.
Stampa::~Stampa()
{
    if (!mTerminata) {
        mInterrotta = true;
        Termina();
    }
}

// The printer set for this print, else the current one; apriUscita reads the queue name and the
// number of copies from its properties.
QObject *Stampa::Stampante() const { return mStampante ? mStampante.data() : &Stampanti::Corrente(); }

// Makes the folder at the first request and keeps it. It lies in the configured folder if that
// exists, otherwise, or when making it there fails, in the system's temporary place. The path ends
// in a slash and is empty when no folder could be made. QTemporaryDir deletes the folder with its
// contents, so files in it last no longer than mCartella.
QString Stampa::CartellaLavoro() const
{
    if (!mCartella) {
        const QString base = !mCartellaLavoro.isEmpty() && QFileInfo(mCartellaLavoro).isDir()
                                 ? QDir(mCartellaLavoro).filePath(QStringLiteral("vendulini-XXXXXX"))
                                 : QString();
        mCartella = base.isEmpty() ? std::make_unique<QTemporaryDir>() : std::make_unique<QTemporaryDir>(base);
        if (!mCartella->isValid())
            mCartella = std::make_unique<QTemporaryDir>();
    }
    return mCartella->isValid() ? mCartella->path() + u'/' : QString();
}

// Not a plain read for "AttivaPdfAutom": asking for it with a file name switches the print to that
// PDF and returns whether it was accepted. Other names are looked up in lower case, as ScriviPar
// stores them, and give an invalid QVariant when unknown.
QVariant Stampa::LeggiPar(const QString &nome, int, const QVariant &valore)
{
    if (nome.compare(u"AttivaPdfAutom", Qt::CaseInsensitive) == 0) {
        // Only a name in an existing folder we may write; a Windows-form path is none here.
        const QString file = valore.toString().trimmed();
        mPdfAutom = false;
        // A PDF asked for and not possible: the print goes nowhere rather than to paper.
        mPdfNegato = true;
        if (file.isEmpty() || formaWindows(file))
            return false;
        const QFileInfo fi(file);
        const QFileInfo cartella(fi.absolutePath());
        if (!cartella.isDir() || !cartella.isWritable() || fi.isDir())
            return false;
        // Both flags change only after every check has passed; apriUscita looks at mPdfNegato
        // first. The name is stored absolute, so a later change of working directory does not move
        // the file.
        mPdfNegato = false;
        mPdfAutom = true;
        mPdfNome = fi.absoluteFilePath();
        return true;
    }
    return mParametriNome.value(nome.toLower());
}

void Stampa::ScriviPar(const QString &nome, int, const QVariant &valore) { mParametriNome.insert(nome.toLower(), valore); }

// 0 lets the print go on again, but clears neither mErrore nor mFineVista. 2 ends only the
// viewing: emettiPagina then drops the preview's further pages without marking the print
// interrupted. Any other value stops the print.
void Stampa::Interrompi(int modo)
{
    switch (modo) {
    case 0:
        mInterrotta = false;
        break;
    case 2:
        mFineVista = true;
        break;
    default:
        mInterrotta = true;
        break;
    }
}

void Stampa::FontAdd(const QString &chiave, const FontPers &font) { mFont.insert(chiave.toLower(), font.Font); }

QFont Stampa::FontPredefinito()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(10);
    return f;
}

// An unknown key still yields a usable font, so a caller that must notice the difference has to
// pass trovato.
QFont Stampa::FontPersonale(const QString &chiave, bool *trovato) const
{
    const auto it = mFont.constFind(chiave.toLower());
    if (trovato)
        *trovato = it != mFont.cend();
    return it != mFont.cend() ? it.value() : FontPredefinito();
}

QSizeF Stampa::foglioMm() const { return QSizeF(210, 297); }

// The fixed-width page: 80 × 66 unless the options say otherwise, within what a page can be.
int Stampa::colonne() const
{
    // Zero or a negative option means the default; the upper limit, here and for the rows, bounds
    // the grid that TestoFisso allocates.
    return mOpzioni && mOpzioni->FisColonne() > 0 ? std::min(mOpzioni->FisColonne(), 1000) : 80;
}
int Stampa::righe() const { return mOpzioni && mOpzioni->FisRighe() > 0 ? std::min(mOpzioni->FisRighe(), 1000) : 66; }

// In the unit of the drawing calls: cells for a fixed-width page, millimetres otherwise.
QRectF Stampa::Foglio() const
{
    if (mFisse)
        return QRectF(0, 0, colonne(), righe());
    return QRectF(QPointF(0, 0), foglioMm());
}

QRectF Stampa::AreaStampabile() const
{
    if (mFisse) {
        // Margins of a fixed page are whole rows. With 66 rows, 3 above and 5 below, the area
        // starts at row 3 and is 58 rows high. Negative margins count as 0, and margins taller
        // than the page give height 0, never less.
        const int alto = mOpzioni ? std::max(0, mOpzioni->FisMrAlt()) : 0;
        const int basso = mOpzioni ? std::max(0, mOpzioni->FisMrBas()) : 0;
        return QRectF(0, alto, colonne(), std::max(0, righe() - alto - basso));
    }
    const QSizeF f = foglioMm();
    // mMargini holds left, right, top and bottom, in that order. On the 210 mm sheet, 10 left and
    // 15 right give x 10 and width 185.
    const double l = std::max(0.0f, mMargini[0]), t = std::max(0.0f, mMargini[2]);
    return QRectF(l, t, std::max(0.0, f.width() - l - std::max(0.0f, mMargini[1])),
                  std::max(0.0, f.height() - t - std::max(0.0f, mMargini[3])));
}

// What is remembered for one font: its metrics, its line height and the widths of texts already
// measured.
struct Stampa::Misure {
    explicit Misure(const QFont &font) : metriche(font, &riferimento()) {}
    static const QImage &riferimento()
    {
        // One image serves every font; the metrics take their resolution from it when they are
        // built, so it must exist before them.
        static const QImage rif = immagineRiferimento();
        return rif;
    }

    QFontMetricsF metriche;
    // Negative until AltezzaRiga measures it.
    double altezza = -1;
    QHash<QString, double> larghezze;
};

// Finds or makes the measurements of a font, trying the last one used before the table. The
// reference stays good only until a call with another font, which may empty the table.
Stampa::Misure &Stampa::misure(const QFont &font) const
{
    if (mMisureUltime && font == mFontUltimo)
        return *mMisureUltime;
    if (mMisure.size() >= FontMisurati && !mMisure.contains(font)) {
        // This also destroys the entry mMisureUltime points to; the pointer is set again below
        // before it can be read. Clearing the table elsewhere would need the same care.
        mMisure.clear();
        mCaratteriTenuti = 0;
    }
    // Held through a pointer so that the entry keeps its address when the hash grows;
    // mMisureUltime relies on that.
    std::shared_ptr<Misure> &m = mMisure[font];
    if (!m)
        m = std::make_shared<Misure>(font);
    mFontUltimo = font;
    mMisureUltime = m.get();
    return *m;
}

// On a fixed page the width is the number of characters, whatever the font. Otherwise it is
// measured once and then taken from the font's table while it is kept there.
double Stampa::LarghezzaTesto(const QString &testo, const QFont &font) const
{
    if (mFisse)
        return testo.size();
    Misure &m = misure(font);
    if (const auto it = m.larghezze.constFind(testo); it != m.larghezze.cend())
        return *it;
    // The advance comes in dots at DpiMisura: 2400 dots are 2 inches, 50.8 mm.
    const double l = m.metriche.horizontalAdvance(testo) / DpiMisura * 25.4;
    // Long texts are seldom measured twice; the widths of all fonts start again at the bound.
    if (testo.size() > TestoMisurato)
        return l;
    // A fixed charge is added to each text's length, so that a great many very short texts reach
    // the bound too.
    const qsizetype costo = testo.size() + PostoMisura;
    // Only the widths go, the font entries stay, so the reference m is still good for the
    // insertion below. The counter covers all fonts together and must be zeroed with them.
    if (mCaratteriTenuti + costo > CaratteriMisurati) {
        for (const std::shared_ptr<Misure> &f : std::as_const(mMisure))
            f->larghezze.clear();
        mCaratteriTenuti = 0;
    }
    m.larghezze.insert(testo, l);
    mCaratteriTenuti += costo;
    return l;
}

// One row on a fixed page; otherwise the font's height in millimetres, measured at the first
// request.
double Stampa::AltezzaRiga(const QFont &font) const
{
    if (mFisse)
        return 1;
    Misure &m = misure(font);
    if (m.altezza < 0)
        m.altezza = m.metriche.height() / DpiMisura * 25.4;
    return m.altezza;
}

// valore and numero travel along with the formatted text because the delimited file can write the
// bare value instead of the text.
void Stampa::Testo(const QRectF &rett, const QString &testo, const QFont &font, Qt::Alignment allineamento,
                   const QVariant &valore, bool numero)
{
    ElementoPagina e;
    e.tipo = ElementoPagina::Tipo::Testo;
    e.rett = rett;
    e.testo = testo;
    e.font = font;
    e.allineamento = allineamento;
    e.valore = valore;
    e.numero = numero;
    aggiungi(std::move(e));
}

void Stampa::Linea(double x1, double y1, double x2, double y2, long colore, const QString &opzioni)
{
    ElementoPagina e;
    const QString o = opzioni.trimmed().toUpper();
    // "BF" is a filled box, "B" an outlined one, and anything else, the empty option included, a
    // line.
    e.tipo = o == u"BF" ? ElementoPagina::Tipo::Pieno
                        : (o == u"B" ? ElementoPagina::Tipo::Riquadro : ElementoPagina::Tipo::Linea);
    // Boxes accept their corners in any order. A line keeps its direction: normalizing
    // (0,10)–(10,0) would give (0,0)–(10,10), the other diagonal.
    e.rett = e.tipo == ElementoPagina::Tipo::Linea ? QRectF(QPointF(x1, y1), QPointF(x2, y2))
                                                   : QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
    e.colore = colore;
    aggiungi(std::move(e));
}

void Stampa::Immagine(const QRectF &rett, const QImage &immagine)
{
    ElementoPagina e;
    e.tipo = ElementoPagina::Tipo::Immagine;
    e.rett = rett;
    e.immagine = immagine;
    aggiungi(std::move(e));
}

void Stampa::aggiungi(ElementoPagina e)
{
    // The destination opens with the first drawing, so a print that cannot go anywhere stops
    // at its first line.
    if (!mUscita && !mInterrotta)
        apriUscita();
    // Stored even when the opening failed; emettiPagina then discards the page, so callers may go
    // on drawing without checking.
    mPagina.elementi.push_back(std::move(e));
    mPaginaAperta = true;
}

void Stampa::NuovaPagina()
{
    mPaginaAperta = true; // an empty page is a page too
    emettiPagina(false);
    // emettiPagina has cleared the flag. Set again, it makes the page that begins here count even
    // if nothing is drawn on it: NuovaPagina followed at once by Termina gives two pages.
    mPaginaAperta = true;
}

// Records a failure and stops the print. Only the first cause is kept, since later ones are often
// its consequences; it does not throw, so the caller must return by itself.
void Stampa::sbaglia(const QString &perche, const QString &consiglio)
{
    if (mErrore.isEmpty()) {
        mErrore = perche;
        mConsiglio = consiglio;
    }
    mInterrotta = true;
    if (mMostraAvvisi && !mErroriAlChiamante)
        QMessageBox::critical(nullptr, QStringLiteral("Stampa"),
                              consiglio.isEmpty() ? perche : perche + u'\n' + consiglio);
}

// Paints a page for both the preview image and the PDF; only the pixels per millimetre differ.
void Stampa::disegna(QPainter &p, const PaginaStampa &pagina, double pxPerMm) const
{
    // Fixed-width pages are painted at 10 characters and 6 lines an inch.
    const double sx = (mFisse ? MmColonna : 1) * pxPerMm, sy = (mFisse ? MmRiga : 1) * pxPerMm;
    // The offset is in millimetres on fixed pages too, so it is scaled by pxPerMm and not by the
    // cell size.
    const QPointF spostamento(mDx * pxPerMm, mDy * pxPerMm);
    // Page units to pixels. On a fixed page at 96 dots an inch, column 10 and row 6 both land at
    // pixel 96, one inch in.
    const auto mappa = [&](const QRectF &r) {
        return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy).translated(spostamento);
    };
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    // A monospaced face at 12 points advances about 7.2 points a character, so ten characters fill
    // the inch that MmColonna assumes.
    mono.setPointSizeF(12);
    for (const ElementoPagina &e : pagina.elementi) {
        const QColor colore = ColoreBGR::aColore(e.colore);
        switch (e.tipo) {
        case ElementoPagina::Tipo::Testo:
            if (e.testo.isEmpty())
                break;
            p.setPen(Qt::black);
            // A fixed page ignores the element's own font, as another advance would pull the
            // characters off their columns.
            p.setFont(mFisse ? mono : e.font);
            // The text is what the engine made fit its box; drawn at another resolution it may come
            // out a hair wider, and is then drawn whole rather than cut at the box.
            p.drawText(mappa(e.rett),
                       static_cast<int>(e.allineamento |
                                        ((e.allineamento & Qt::AlignVertical_Mask) ? Qt::Alignment() : Qt::AlignTop) |
                                        Qt::TextSingleLine | Qt::TextDontClip),
                       e.testo);
            break;
        case ElementoPagina::Tipo::Linea: {
            QPen penna(colore);
            // 0.2 mm, but at least one pixel: at 96 dots an inch it would be 0.76 pixels and
            // becomes 1, at 600 it is about 4.7.
            penna.setWidthF(std::max(1.0, 0.2 * pxPerMm));
            p.setPen(penna);
            const QRectF r = mappa(e.rett);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case ElementoPagina::Tipo::Riquadro: {
            QPen penna(colore);
            penna.setWidthF(std::max(1.0, 0.2 * pxPerMm));
            p.setPen(penna);
            p.setBrush(Qt::NoBrush);
            p.drawRect(mappa(e.rett));
            break;
        }
        case ElementoPagina::Tipo::Pieno:
            p.fillRect(mappa(e.rett), colore);
            break;
        case ElementoPagina::Tipo::Immagine:
            p.drawImage(mappa(e.rett), e.immagine);
            break;
        }
    }
}

QImage Stampa::Immagine(const PaginaStampa &pagina, double puntiPerPollice) const
{
    const double pxPerMm = puntiPerPollice / 25.4;
    const QSizeF mm = mFisse ? QSizeF(colonne() * MmColonna, righe() * MmRiga) : foglioMm();
    // An A4 sheet at 96 dots an inch gives 794 × 1123 pixels; the minimum of 1 keeps the image
    // valid at tiny scales.
    QImage img(std::max(1, static_cast<int>(std::lround(mm.width() * pxPerMm))),
               std::max(1, static_cast<int>(std::lround(mm.height() * pxPerMm))), QImage::Format_RGB32);
    // Set before the painter starts: fonts sized in points take their pixel size from the image's
    // resolution, and would not match the millimetre boxes without it.
    const int dpm = static_cast<int>(std::lround(puntiPerPollice / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    disegna(p, pagina, pxPerMm);
    return img;
}

// Lays the page out on a grid of characters. Elements are written in drawing order, so a later one
// overwrites the cells it shares with an earlier one. Boxes, fills, images and lines that are not
// horizontal leave no mark.
QStringList Stampa::TestoFisso(const PaginaStampa &pagina) const
{
    const int nc = colonne(), nr = righe();
    QStringList righeTesto(nr, QString(nc, u' '));
    for (const ElementoPagina &e : pagina.elementi) {
        // Millimetres of a proportional page fall on the nearest cell.
        const double x = mFisse ? e.rett.x() : e.rett.x() / MmColonna;
        const double y = mFisse ? e.rett.y() : e.rett.y() / MmRiga;
        const double w = mFisse ? e.rett.width() : e.rett.width() / MmColonna;
        // On a proportional page, x 10 mm is 3.94 columns and goes to column 4; y 10 mm is 2.36
        // rows and goes to row 2.
        const int riga = static_cast<int>(std::lround(y)), col = static_cast<int>(std::lround(x));
        const int larg = static_cast<int>(std::lround(w));
        if (riga < 0 || riga >= nr)
            continue;
        QString t;
        if (e.tipo == ElementoPagina::Tipo::Testo) {
            t = e.testo;
            int inizio = col;
            // Alignment matters only when the text is shorter than its box. "12,50" in a box 10
            // wide at column 20 starts at 25 when right-aligned and at 22 when centred; a longer
            // text starts at the box and runs on past it.
            if (larg > t.size()) {
                if (e.allineamento & Qt::AlignRight)
                    inizio = col + larg - static_cast<int>(t.size());
                else if (e.allineamento & Qt::AlignHCenter)
                    inizio = col + (larg - static_cast<int>(t.size())) / 2;
            }
            // Tested character by character, so a text that crosses the edge of the page keeps the
            // part inside.
            for (int i = 0; i < t.size(); ++i)
                if (inizio + i >= 0 && inizio + i < nc)
                    righeTesto[riga][inizio + i] = t[i];
        } else if (e.tipo == ElementoPagina::Tipo::Linea && std::lround(e.rett.height()) == 0) {
            // A line whose width rounds to no cell still leaves one dash.
            for (int i = 0; i < std::max(1, larg); ++i)
                if (col + i >= 0 && col + i < nc)
                    righeTesto[riga][col + i] = u'-';
        }
    }
    // Blanks at the end of rows and empty rows at the foot are dropped; empty rows between printed
    // ones stay, or the rows below would move up.
    for (QString &r : righeTesto)
        while (r.endsWith(u' '))
            r.chop(1);
    while (!righeTesto.isEmpty() && righeTesto.last().isEmpty())
        righeTesto.removeLast();
    return righeTesto;
}

// Checks that the print can go somewhere and prepares the way. Everything is built in a local
// object and handed to mUscita only at the end, so a failed opening leaves mUscita empty. Failures
// go through sbaglia, whose mInterrotta keeps the opening from being tried again at the next
// element.
bool Stampa::apriUscita()
{
    if (mUscita)
        return true;
    if (mInterrotta)
        return false;
    auto u = std::make_unique<Uscita>();
    u->destinazione = mOpzioni ? mOpzioni->Destinazione() : 0;
    switch (u->destinazione) {
    case 1: {
        if (!mAnteprima) {
            sbaglia(QStringLiteral("Nessuna finestra di anteprima per la stampa a video"));
            return false;
        }
        u->anteprima = true;
        break;
    }
    case 2:
        // Only the presence of a name is checked here; the file is first touched in chiudiUscita.
        if (!mOpzioni || mOpzioni->FileName().trimmed().isEmpty()) {
            sbaglia(QStringLiteral("Nessun file per la stampa su file"));
            return false;
        }
        break;
    case 3:
        if (!mOpzioni || mOpzioni->FisFileName().trimmed().isEmpty()) {
            sbaglia(QStringLiteral("Nessun file o stampante per la stampa su porta"));
            return false;
        }
        // These codes must precede the first page's text; their closing counterpart is added in
        // chiudiUscita.
        if (mOpzioni->FisUtilComp() && !mOpzioni->FisCodIniComp().isEmpty())
            u->testo += codiciControllo(mOpzioni->FisCodIniComp());
        break;
    default: {
        // No margins, because elements are positioned from the sheet's corner. The size has to
        // agree with foglioMm, or with the cell grid on a fixed page.
        QPageLayout foglio(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                           QPageLayout::Millimeter);
        if (mFisse)
            foglio = QPageLayout(QPageSize(QSizeF(colonne() * MmColonna, righe() * MmRiga), QPageSize::Millimeter),
                                 QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPagedPaintDevice *dispositivo = nullptr;
        if (mPdfNegato) {
            sbaglia(QStringLiteral("Il file PDF non si può scrivere: nessuna stampa"));
            return false;
        }
        if (mPdfAutom) {
            QString errore;
            u->pdfFile = std::make_unique<QFile>();
            u->pdfTemporaneo = FileConsegna::CreaTemporaneo(mPdfNome, *u->pdfFile, &errore);
            if (u->pdfTemporaneo.isEmpty()) {
                sbaglia(QStringLiteral("Impossibile scrivere il file PDF ") + mPdfNome + QStringLiteral(": ") + errore);
                return false;
            }
            u->pdf = std::make_unique<QPdfWriter>(u->pdfFile.get());
            u->pdf->setResolution(600);
            u->pdf->setPageLayout(foglio);
            u->pdf->setTitle(mChiave);
            dispositivo = u->pdf.get();
        } else {
            // The printer named in the options comes first, then the one of the printer object.
            // CodaDi turns the name into a queue; an empty answer ends the print here, before a
            // page is drawn.
            QString coda = mOpzioni ? mOpzioni->NomeStampante().trimmed() : QString();
            if (coda.isEmpty())
                coda = Stampante()->property("DeviceName").toString();
            const QString trovata = Stampanti::CodaDi(coda);
            if (trovata.isEmpty()) {
                const Stampanti::Guasto g = Stampanti::CodaMancante(coda);
                sbaglia(Stampanti::Fatto(g, coda, 0), Stampanti::Consiglio(g, coda));
                return false;
            }
            u->coda = trovata;
            // Copies are asked of the queue, the pages are not repeated in the PDF. A missing
            // property means 1, and values are held to 1–999.
            const QVariant copie = Stampante()->property("copyes");
            u->opzioniCoda << qMakePair(QByteArray("copies"),
                                        QByteArray::number(copie.isValid() ? std::clamp(copie.toInt(), 1, 999) : 1));
            // Trays count from 1. With 0, or a number beyond the queue's list, the job carries no
            // tray option.
            const int cassetto = mOpzioni ? FunzGen::AIntero(mOpzioni->LeggiOpz(QStringLiteral("NumCassetto"))) : 0;
            if (cassetto > 0) {
                const QStringList cassetti = Stampanti::Cassetti(trovata);
                if (cassetto <= cassetti.size())
                    u->opzioniCoda << qMakePair(QByteArray("media-source"), cassetti[cassetto - 1].toUtf8());
            }
            if (mForzaVert != 0)
                u->opzioniCoda << qMakePair(QByteArray("orientation-requested"), QByteArray("3"));
            u->carta = std::make_unique<QBuffer>();
            u->carta->open(QIODevice::WriteOnly);
            u->pdf = std::make_unique<QPdfWriter>(u->carta.get());
            // emettiPagina reads the resolution back from the writer to scale its drawing, so it
            // is stated only where the writer is made.
            u->pdf->setResolution(600);
            u->pdf->setPageLayout(foglio);
            u->pdf->setTitle(mChiave.isEmpty() ? QStringLiteral("Vendulini") : mChiave);
            dispositivo = u->pdf.get();
        }
        if (!u->pittore.begin(dispositivo)) {
            // mUscita is not set yet, so chiudiUscita will not clean up after this failure. The
            // writer goes before the file it writes to, and then the temporary file is removed.
            if (u->pdfFile) {
                u->pdf.reset();
                u->pdfFile.reset();
                QFile::remove(u->pdfTemporaneo);
            }
            sbaglia(mPdfAutom ? QStringLiteral("Impossibile scrivere il file PDF ") + mPdfNome
                              : QStringLiteral("Impossibile aprire la stampante"));
            return false;
        }
        u->pittore.setRenderHint(QPainter::Antialiasing);
        break;
    }
    }
    // The progress window serves every destination but the preview, which has a window of its own.
    if (!u->anteprima && mInCorso) {
        mInCorso->ogStampaSet(this);
        mInCorso->Mostra();
    }
    mUscita = std::move(u);
    return true;
}

// Closes the current page and sends it out. Nothing happens when no page is open, so a print
// without drawings or page breaks yields no page.
void Stampa::emettiPagina(bool ultima)
{
    if (!mPaginaAperta)
        return;
    PaginaStampa pagina;
    // The page is taken out before the checks, so even a stopped print starts the next one empty.
    std::swap(pagina, mPagina);
    mPaginaAperta = false;
    if (mInterrotta || !apriUscita())
        return;
    Uscita &u = *mUscita;
    const int numero = mPagineUscite + 1;
    switch (u.destinazione) {
    case 1: {
        if (mFineVista || !mAnteprima)
            return; // the user left the preview (or closed it): the rest of the print is not shown
        if (!u.vistaLegata) {
            mStatoMemoria = mOpzioni && mOpzioni->MemVid() == 1 ? -1 : 0;
            mAnteprima->ogStampaSet(this);
            mAnteprima->Mostra();
            u.vistaLegata = true;
        }
        // The zoom of the options times the print's own factor, each counting as 1 when not
        // positive. Held to 0.1–4, it gives 9.6 to 384 dots an inch.
        const float zoom = (mOpzioni && mOpzioni->Fatt() > 0 ? mOpzioni->Fatt() : 1) * (mFattore > 0 ? mFattore : 1);
        double punti = 96.0 * std::clamp(zoom, 0.1f, 4.0f);
        // A page wider than the window would put the right part of its lines (prices, amounts)
        // out of sight: it is drawn as wide as the window shows, whatever the zoom asked.
        const double mm = mFisse ? colonne() * MmColonna : foglioMm().width();
        // For a window 600 pixels wide and an A4 page, 600 × 25.4 / 210 gives 72.571 dots an inch,
        // so a requested 96 drops to that. Rounding down keeps the image from coming out wider
        // than the window; 9.6 stays the least.
        if (const int utile = mAnteprima->LarghezzaUtile(); utile > 0 && mm > 0)
            punti = std::min(punti, std::max(9.6, std::floor(utile * 25.4 / mm * 1000) / 1000));
        mAnteprima->DisegnaPagina(Immagine(pagina, punti));
        mUltimaPagina = numero;
        mPaginaCorrente = numero;
        ++mPagineUscite;
        // The window may have gone while it showed a message about the page.
        if (!mAnteprima)
            return;
        mAnteprima->AbilitaComandi();
        mAnteprima->SistImgFrecce();
        if (!ultima)
            mAnteprima->Continua();
        return;
    }
    case 2: {
        // One record per printed line: the texts of a line, left to right.
        const int forma = mOpzioni->FileForm();
        const QString sep = forma == 1 && !mOpzioni->SepCampi().isEmpty() ? mOpzioni->SepCampi() : QStringLiteral("\t");
        const QString delim = forma == 1 ? mOpzioni->DelimStr() : QStringLiteral("\"");
        const bool numeriSemplici = forma != 1 || mOpzioni->NumNoForm();
        // Keyed by y in whole hundredths, so tiny differences do not split a line: 12.304 and
        // 12.296 both give 1230. The ordered map also yields the lines from top to bottom.
        std::map<long long, std::vector<const ElementoPagina *>> righeFile;
        for (const ElementoPagina &e : pagina.elementi)
            if (e.tipo == ElementoPagina::Tipo::Testo)
                righeFile[std::llround(e.rett.y() * 100)].push_back(&e);
        for (auto &[y, elementi] : righeFile) {
            // Stable, so texts at the same x keep the order in which they were drawn.
            std::stable_sort(elementi.begin(), elementi.end(),
                             [](const ElementoPagina *a, const ElementoPagina *b) { return a->rett.x() < b->rett.x(); });
            QStringList campi;
            for (const ElementoPagina *e : elementi) {
                // A numeric field that printed empty takes the text branch and is written as an
                // empty text, not as a number.
                if (e->numero && !e->testo.isEmpty()) {
                    campi << (numeriSemplici ? ValutaEspr::ATesto(ValutaEspr::ANumero(e->valore)) : e->testo);
                } else {
                    // A delimiter inside the text is doubled so that it does not end the field:
                    // with quotes, 5" tubo becomes "5"" tubo".
                    QString t = e->testo;
                    if (!delim.isEmpty())
                        t = delim + t.replace(delim, delim + delim) + delim;
                    campi << t;
                }
            }
            u.testo += Cp1252::Codifica(campi.join(sep)) + "\r\n";
        }
        // Page breaks leave no mark in this file; its records simply follow one another.
        ++mPagineUscite;
        break;
    }
    case 3: {
        const QStringList t = TestoFisso(pagina);
        for (const QString &r : t)
            u.testo += Cp1252::Codifica(r) + "\r\n";
        // Every page ends with a form feed, the last included; it makes up for the empty rows
        // TestoFisso dropped at the foot.
        u.testo += '\f';
        ++mPagineUscite;
        break;
    }
    default: {
        // The writer already stands on its first page after the painter begins, so a new one is
        // asked for only from the second page on.
        if (mPagineUscite > 0) {
            if (!u.pdf->newPage()) {
                sbaglia(QStringLiteral("Impossibile aggiungere una pagina"));
                return;
            }
        }
        const double pxPerMm = u.pdf->resolution() / 25.4;
        disegna(u.pittore, pagina, pxPerMm);
        ++mPagineUscite;
        break;
    }
    }
    mUltimaPagina = numero;
    if (mInCorso) {
        mInCorso->PaginaSet(numero);
        // The printing window's stop button is pressed between two pages; a command of the menu
        // waits for the print.
        EventiInAttesa::Passo();
    }
}

bool Stampa::scriviSuDispositivo(const QString &nome, const QByteArray &testo, QString *errore)
{
    // A device is only ever opened, never made: should the name have become a plain file or a
    // link to one meanwhile, nothing is created, emptied or written.
    const int fd = ::open(QFile::encodeName(nome).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    // The open descriptor is examined, not the name, so what is checked is exactly what gets
    // written.
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
        *errore = fd < 0 ? ErroriFile::Motivo(errno) : QStringLiteral("non è un dispositivo");
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    QFile f;
    // Once this succeeds f owns the descriptor and closes it. Unbuffered, so that a failure shows
    // in the write itself and not in a later flush.
    if (!f.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        *errore = ErroriFile::Motivo(errno ? errno : EIO);
        ::close(fd);
        return false;
    }
    // Cleared so that an old value is not reported as the reason; EIO stands in when the write
    // leaves none.
    errno = 0;
    if (f.write(testo) != testo.size()) {
        *errore = ErroriFile::Motivo(errno ? errno : EIO);
        return false;
    }
    return true;
}

// Ends the output and, when consegna is true and at least one page came out, delivers it. Without
// delivery it still releases painter, writer and temporary file.
void Stampa::chiudiUscita(bool consegna)
{
    if (!mUscita)
        return;
    Uscita &u = *mUscita;
    const bool conPagine = mPagineUscite > 0;
    switch (u.destinazione) {
    case 1:
        if (mAnteprima && u.vistaLegata)
            mAnteprima->ScriviMessaggio(QStringLiteral("Stampa Terminata"));
        break;
    case 2:
    case 3: {
        if (!consegna || !conPagine)
            break;
        if (u.destinazione == 3 && mOpzioni->FisUtilComp() && !mOpzioni->FisCodFinComp().isEmpty())
            u.testo += codiciControllo(mOpzioni->FisCodFinComp());
        const QString nome = (u.destinazione == 2 ? mOpzioni->FileName() : mOpzioni->FisFileName()).trimmed();
        QString errore;
        // The name is tried as a queue, then as a device, and last as a plain file.
        if (u.destinazione == 3) {
            const QString coda = Stampanti::CodaDi(nome);
            if (!coda.isEmpty()) {
                QString consiglio;
                if (!Stampanti::LavoroGrezzo(coda, u.testo, mChiave.isEmpty() ? QStringLiteral("Vendulini") : mChiave,
                                             &errore, &consiglio))
                    sbaglia(errore, consiglio);
                break;
            }
            const QFileInfo fi(nome);
            if (fi.exists() && !fi.isFile() && !fi.isDir()) { // a device: written directly
                if (!scriviSuDispositivo(nome, u.testo, &errore))
                    sbaglia(QStringLiteral("Impossibile scrivere su ") + nome + QStringLiteral(": ") + errore);
                break;
            }
        }
        // Tested after the queue lookup, so a queue name of this form that CodaDi recognizes is
        // still accepted.
        if (formaWindows(nome)) {
            sbaglia(QStringLiteral("Percorso non valido: ") + nome);
            break;
        }
        // The bytes go to a temporary file first; if that fails, the code leaves before the named
        // file is replaced, and the previous print stays.
        const QString temporaneo = FileConsegna::ScriviTemporaneo(nome, u.testo, &errore);
        if (temporaneo.isEmpty()) {
            sbaglia(QStringLiteral("Impossibile scrivere ") + nome + QStringLiteral(": ") + errore);
            break;
        }
        // The file the shop named takes each print in place of the last one.
        if (FileConsegna::SostituisciFile(temporaneo, nome, &errore) != FileConsegna::Esito::Fatto) {
            QFile::remove(temporaneo);
            sbaglia(QStringLiteral("Il file ") + nome + QStringLiteral(" non si può scrivere: ") + errore);
        }
        break;
    }
    default:
        if (u.carta) {
            // Ending the painter completes the PDF, so it comes before the writer is dropped and
            // before the buffer is read for the job.
            const bool finito = !u.pittore.isActive() || u.pittore.end();
            u.pdf.reset();
            if (!consegna || !conPagine)
                break;
            QString errore, consiglio;
            if (!finito)
                sbaglia(QStringLiteral("Stampa non riuscita"));
            else if (!Stampanti::Lavoro(u.coda, u.carta->data(), "application/pdf",
                                        mChiave.isEmpty() ? QStringLiteral("Vendulini") : mChiave, u.opzioniCoda, &errore,
                                        &consiglio))
                sbaglia(errore, consiglio);
        } else if (u.pdf) {
            const bool finito = u.pittore.end();
            // Dropped before the flush below, while its file is still open, so nothing it writes
            // on closing misses the file.
            u.pdf.reset();
            // The bytes are on the disk before the file takes its name.
            const bool scritto = u.pdfFile->flush() && ::fsync(u.pdfFile->handle()) == 0;
            u.pdfFile.reset();
            bool consegnato = false;
            if (consegna && conPagine && finito && !mDifettosa) {
                // The name was chosen free; whatever has come to hold it since (a file, a link)
                // is left as it is.
                QString errore;
                if (!scritto)
                    sbaglia(QStringLiteral("Impossibile scrivere il file PDF ") + mPdfNome);
                else if (FileConsegna::SpostaSenzaSostituire(u.pdfTemporaneo, mPdfNome, &errore) !=
                         FileConsegna::Esito::Fatto)
                    sbaglia(QStringLiteral("Il file ") + mPdfNome + QStringLiteral(" esiste già o non si può creare ") +
                            errore);
                else
                    consegnato = mPdfConsegnato = true;
            }
            // Covers every way of not reaching the final name: cancelled, no pages, or a failed
            // write or move.
            if (!consegnato)
                QFile::remove(u.pdfTemporaneo);
        }
        break;
    }
    if (mInCorso && u.destinazione != 1)
        mInCorso->Nascondi();
    // Last, because u refers to this object.
    mUscita.reset();
}

// Sends the last page, closes the output and mails the PDF if asked. It runs once: the flag is set
// first, so a second call returns at once, and the destructor does not repeat the work.
void Stampa::Termina()
{
    if (mTerminata)
        return;
    mTerminata = true;
    // Whatever happens here, the caller's print is over.
    struct Fine {
        Stampa *s;
        // Runs on each way out of Termina, after the e-mail has been sent too, so oiStaAtt is not
        // reset before everything is done.
        ~Fine()
        {
            if (s->mChiamante)
                s->mChiamante->setProperty("oiStaAtt", 0);
        }
    } fine{this};
    try {
        if (!mInterrotta)
            emettiPagina(true);
        // mInterrotta is read again here because sending the last page may itself have failed or
        // been stopped.
        chiudiUscita(!mInterrotta);
        // A complete automatic PDF goes by e-mail when the options ask for it; the print counts
        // as running until the send has ended, and the send leaves the print's outcome alone.
        // A faulty print never gets here with its PDF: it was not named.
        if (mPdfAutom && !mInterrotta && !mDifettosa && mPdfConsegnato && mOpzioni &&
            mOpzioni->OpzAttiva(QStringLiteral("EmailInvia"))) {
            const InvioEmail::Esito esito = InvioEmail::InviaPdf(*this, mPdfNome);
            mEmailInviata = esito.inviata;
            mErroreEmail = esito.motivo;
            // It was false on entering this branch; the send works on this same object, and
            // whatever it did to the flag must not turn a delivered print into an interrupted one.
            mInterrotta = false;
        }
    } catch (...) {
        // Nothing is thrown on, since the destructor calls Termina too and an exception leaving a
        // destructor ends the program.
        mUscita.reset();
    }
}
