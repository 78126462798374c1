#pragma once

#include "core/impresion/escpos_raster.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class AppSettingsService;

// Los ajustes de la impresora de tickets que pesan en el trabajo ESC/POS, leídos de una vez
// al empezar: cambiarlos a medio ticket no lo mezcla.
struct AjustesRasterTicket {
    double margenIzqMm = 0;
    double margenDerMm = 0;
    int intensidad = 1;
    bool engrosar = false;
    QString cabezaFamilia = QStringLiteral("GENERAL");
    int cabezaDensidad = 1;
    int cabezaVelocidad = 0;
    std::optional<bool> autocorte;
    QString tipo = QStringLiteral("SISTEMA");

    static AjustesRasterTicket desde(const AppSettingsService& ajustes);
};

// Las franjas de todas las páginas del PDF: cada página se rasteriza D − 1 puntos de ancho
// (D, lo que queda del papel sin márgenes) y se le suma el margen izquierdo en blanco.
QCoro::Task<BloquesImpresion> franjasRasterTicket(QByteArray pdf, int anchoPapelMm,
                                                  AjustesRasterTicket ajustes);
// El trabajo completo: ESC @, los comandos del cabezal, las franjas y el avance con o sin
// corte.
QCoro::Task<BloquesImpresion> bloquesRasterTicket(QByteArray pdf, int anchoPapelMm,
                                                  AjustesRasterTicket ajustes);

// La impresión de tickets. No guarda nada de una llamada a otra; cada quien hace la suya.
class ImpresionTicketService {
public:
    // Sin ajustes, los busca en el registro en cada trabajo.
    explicit ImpresionTicketService(AppSettingsService* ajustes = nullptr)
        : ajustes_(ajustes) {}

    QCoro::Task<BloquesImpresion> franjasRaster(QByteArray pdf, int anchoPapelMm) const;
    QCoro::Task<BloquesImpresion> bloquesRaster(QByteArray pdf, int anchoPapelMm) const;

private:
    AjustesRasterTicket ajustesActuales_() const;
    AppSettingsService* ajustes_ = nullptr;
};

} // namespace nuvra
