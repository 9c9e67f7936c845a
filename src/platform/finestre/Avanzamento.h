#pragma once
// The progress service of long passes: one object for the whole program (Globale), showing a
// bar, a message and the count done either in a progress window of the program (Mostra, any
// window that implements FinestraAvanzamento, such as the common notice window) or in a small
// window of its own over an owner (MostraInForm). Closing hides the window it used.
#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <memory>

class QProgressBar;
class QWidget;

// What the service drives in a progress window.
class FinestraAvanzamento {
public:
    virtual ~FinestraAvanzamento() = default;
    virtual QWidget *Widget() = 0;
    // Caption, message and bar from 0 to massimo, at valore.
    virtual void Prepara(const QString &titolo, const QString &messaggio, long massimo, long valore) = 0;
    virtual void ImpostaMessaggio(const QString &messaggio) = 0;
    virtual void ImpostaValore(long valore) = 0;
};

class Avanzamento {
public:
    Avanzamento();
    ~Avanzamento();
    Avanzamento(const Avanzamento &) = delete;
    Avanzamento &operator=(const Avanzamento &) = delete;

    // The program's single service, created on first use.
    static Avanzamento &Globale();

    // The window the service's own progress window stands over.
    void FormProprietaria(QWidget *finestra);
    // Shows the progress in a window of the program. flags: kept for the callers, not used.
    void Mostra(FinestraAvanzamento *finestra, long massimo, const QString &messaggio, long inizio = 0,
                const QVariant &flags = QVariant(), const QString &titolo = QString());
    // Shows the progress in the service's own window over its owner.
    void MostraInForm(long massimo, const QString &messaggio, long inizio = 0, const QVariant &flags = QVariant(),
                      const QString &titolo = QString());
    void Testo(const QString &messaggio);
    // Moves the bar: the window takes the count at the first and last step, and is drawn with
    // it at most every kIntervalloEventi ms from the start (four times a second), when with
    // eventi the program also lets pending window events run (not user input); Valore answers
    // the count at once.
    void Avanza(long valore, const QVariant &spare = QVariant(), bool eventi = true);
    static constexpr int kIntervalloEventi = 250;
    // Sets a progress window's bar (held between its ends) without drawing it at once.
    static void ImpostaBarra(QProgressBar *barra, long valore);
    // Ends the progress; with nascondi the window it used is hidden.
    void Chiudi(bool nascondi = true);

    // What the bar shows now, and the window showing it (nullptr when closed).
    long Valore() const { return mValore; }
    long Massimo() const { return mMassimo; }
    const QString &Messaggio() const { return mMessaggio; }
    QWidget *FinestraAttiva() const;
    // The service's own window (created on first use).
    FinestraAvanzamento &FinestraPropria();

private:
    void Avvia(FinestraAvanzamento *finestra, long massimo, const QString &messaggio, long inizio,
               const QString &titolo);

    QWidget *mProprietaria = nullptr;
    FinestraAvanzamento *mAttiva = nullptr;
    std::unique_ptr<FinestraAvanzamento> mPropria;
    long mValore = 0;
    long mMassimo = 0;
    QString mMessaggio;
    QElapsedTimer mUltimiEventi; // the start, then the last time Avanza drew the count
    bool mPrimoPasso = false;    // no step taken since the start
    long mMostrato = 0;          // the count the window shows

    // The window shows the count reached.
    void Mostrato();
};
