#pragma once

#include "marco/controlador.h"
#include "models/venta_documento.h"

#include <QColor>
#include <QList>
#include <QProperty>
#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Colores de la insignia del lugar en el ranking.
struct EstiloPuesto {
    QColor fondo;
    QColor texto;
};

// El ranking de artículos con más unidades vendidas en ventas cerradas, como lo calcula
// el servidor.
class MasVendidosController : public Controlador {
    Q_OBJECT
public:
    void onInit() override;
    void onClose() override;

    QProperty<bool> cargando{false};
    QProperty<QList<MasVendidoItem>> items;

    QCoro::Task<> cargarMasVendidos();

    // "1 producto en el top", "20 productos en el top".
    static QString textoEncabezado(int cuantos);
    // Oro, plata y bronce para los tres primeros; después los colores primarios del tema.
    static EstiloPuesto estiloPuesto(int puesto);

private:
    quint64 vuelta_ = 0;
};

} // namespace nuvra
