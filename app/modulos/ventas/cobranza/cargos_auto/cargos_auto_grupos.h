#pragma once

#include "models/cinta_cxc.h"

#include <QList>
#include <QString>

// Lo que el panel de cargos automáticos arma de la respuesta, sin widgets: los bloques por
// cliente, sus montos al mes y los textos de cada renglón.
namespace nuvra {

struct GrupoClienteCargosAuto {
    qint64 idCliente = 0;
    QString nombreCliente;
    QList<CintaCargoAuto> cargos;

    // Solo los cargos "ACTIVO" suman; sin redondear (redondea quien lo escribe).
    double mensualEstimado() const;
};

// Un bloque por cliente en el orden de su primer cargo; cada bloque conserva el orden de la
// lista y lleva el nombre del último cargo de ese cliente.
QList<GrupoClienteCargosAuto> agruparCargosAutoPorCliente(const QList<CintaCargoAuto>& cargos);

struct FiltroEstadoCargosAuto {
    QString clave;
    QString etiqueta;
};

// Los filtros de estado en el orden de sus chips; la clave es la que recibe el servidor.
const QList<FiltroEstadoCargosAuto>& filtrosEstadoCargosAuto();

// El nombre de un cliente en el panel: "Cliente" cuando viene vacío.
QString nombreVisibleClienteCargosAuto(const QString& nombre);
// "$300.00  renta".
QString tituloFilaCargoAuto(const CintaCargoAuto& cargo);
// Subgrupo, frecuencia, próximo cobro, pagado hasta y, fuera de "ACTIVO", su estado.
QString subtituloFilaCargoAuto(const CintaCargoAuto& cargo);
// "3 activos · 1 en pausa · 2 clientes"; la pausa solo cuando hay.
QString resumenPanelCargosAuto(const PanelCargosAuto& panel);

} // namespace nuvra
