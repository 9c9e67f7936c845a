#pragma once
// What a search window lists: its rows, each as its cells joined by "|".

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QStringList>
#include <QWidget>

inline QStringList RigheDellaLista(const QWidget *finestra)
{
    QStringList righe;
    const auto *lista = finestra->findChild<QAbstractItemView *>();
    if (!lista || !lista->model())
        return righe;
    for (int r = 0; r < lista->model()->rowCount(); ++r) {
        QStringList cel;
        for (int k = 0; k < lista->model()->columnCount(); ++k)
            cel << lista->model()->index(r, k).data().toString();
        righe << cel.join(u'|');
    }
    return righe;
}
