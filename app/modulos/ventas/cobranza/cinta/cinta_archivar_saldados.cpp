#include "modulos/ventas/cobranza/cinta/cinta_archivar_saldados.h"

#include <cmath>

namespace nuvra {

QList<qint64> idsPrefijoSaldadoCinta(const QList<QPair<qint64, double>>& renglones) {
    double saldo = 0;
    qsizetype ultimoSaldado = -1;
    for (qsizetype i = 0; i < renglones.size(); ++i) {
        // Al centavo en cada paso, con los medios lejos del cero.
        saldo = std::round((saldo + renglones[i].second) * 100) / 100;
        if (std::fabs(saldo) < 0.01) ultimoSaldado = i;
    }
    QList<qint64> ids;
    for (qsizetype i = 0; i <= ultimoSaldado; ++i)
        ids.push_back(renglones[i].first);
    return ids;
}

} // namespace nuvra
