#pragma once

#include "models/ahorro.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La meta de una cuenta en los PDF: "Cumplida ($5,000 para 2026-12-31)" o
// "$5,000 para 2026-12-31 · 20%"; nada sin meta mayor a 0.
std::optional<QString> textoMetaPdfAhorro(const CuentaAhorro& cuenta);

// Los PDF de ahorros: la relación de cuentas y el estado de un ahorro. Sin estado: quien
// lo usa tiene una instancia constante.
class PdfEstadoAhorroService {
public:
    QCoro::Task<> relacionYAbrir(QList<CuentaAhorro> cuentas) const;
    QCoro::Task<QByteArray> relacionBytes(QList<CuentaAhorro> cuentas) const;
    QCoro::Task<> estadoYAbrir(CintaAhorro cinta) const;
    QCoro::Task<QByteArray> estadoBytes(CintaAhorro cinta) const;

    // Los nombres de archivo a la hora del reloj del programa.
    static QString nombreRelacion();
    static QString nombreEstado(const CintaAhorro& cinta);
};

} // namespace nuvra
