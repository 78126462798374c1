#pragma once

#include <QList>
#include <QPair>
#include <QtGlobal>

namespace nuvra {

// Los ids del tramo saldado de un subgrupo: desde el primer renglón hasta el último en que
// el saldo corrido (redondeado al centavo en cada paso) vuelve a cero. Vacío si nunca
// vuelve. Los renglones van en el orden de la cinta, cada uno como (id, monto).
QList<qint64> idsPrefijoSaldadoCinta(const QList<QPair<qint64, double>>& renglones);

} // namespace nuvra
