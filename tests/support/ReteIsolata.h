#pragma once
// A network of the test's own, for a cut nobody is told of: a network namespace (held by a small
// process of the test), its loopback up, where the test runs a server and the programs that
// reach it over TCP. Taglia drops every packet on it (the kernel's blackhole queue on its
// loopback: nothing arrives, nothing is answered or refused, as when a cable is pulled), Ripara
// lets them through again. Only this namespace is touched. Needs root, the kernel's network
// namespaces and its blackhole queue; Errore says what is missing. The namespace goes with the
// object (its holder ended) once the last process in it has ended.
//
//   ReteIsolata rete;
//   if (!rete.Pronta()) GTEST_SKIP() << rete.Errore().toStdString();
//   ServerPgProprio server(QString(), QString(), true, rete.Dentro());
//   … rete.Taglia(); … rete.Ripara();
#include <QProcess>
#include <QString>
#include <QStringList>

class ReteIsolata {
public:
    ReteIsolata();
    ~ReteIsolata();
    ReteIsolata(const ReteIsolata &) = delete;
    ReteIsolata &operator=(const ReteIsolata &) = delete;

    bool Pronta() const { return mPronta; }
    const QString &Errore() const { return mErrore; }
    // What runs a program in the namespace when put before its command ("nsenter", …).
    QStringList Dentro() const;
    // Each true when done.
    bool Taglia();
    bool Ripara();

private:
    bool Esegui(const QStringList &comando);
    QProcess mTitolare;
    bool mPronta = false;
    QString mErrore;
};
