#pragma once

#include "models/cuenta_cxp.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Los PDF de deudas por pagar: la relación de titulares y el estado de cuenta de uno.
// Sin estado: quien lo usa tiene una instancia constante.
class PdfRelacionCxpService {
public:
    QCoro::Task<> relacionYAbrir(QList<TitularCxp> titulares) const;
    QCoro::Task<QByteArray> relacionBytes(QList<TitularCxp> titulares) const;
    QCoro::Task<> estadoCuentaYAbrir(CintaCxp cinta) const;
    QCoro::Task<QByteArray> estadoCuentaBytes(CintaCxp cinta) const;

    static QString nombreRelacion();
    static QString nombreEstadoCuenta(const CintaCxp& cinta);
};

} // namespace nuvra
