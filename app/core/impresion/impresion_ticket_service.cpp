#include "core/impresion/impresion_ticket_service.h"

#include "core/impresion/ajuste_rollo_pdf.h"
#include "core/impresion/cabeza_impresora.h"
#include "core/impresion/impresora_destino.h"
#include "core/pdf/pdf_rollo_ticket.h"
#include "core/settings/app_settings_service.h"
#include "marco/plataforma/rasterizador_pdf.h"
#include "marco/registro.h"
#include "marco/segundo_plano.h"

#include <algorithm>
#include <cmath>

namespace nuvra {

AjustesRasterTicket AjustesRasterTicket::desde(const AppSettingsService& a) {
    AjustesRasterTicket r;
    r.margenIzqMm = a.impresoraMargenIzqMm.value();
    r.margenDerMm = a.impresoraMargenDerMm.value();
    r.intensidad = a.impresoraIntensidad.value();
    r.engrosar = a.impresoraEngrosar.value();
    r.cabezaFamilia = a.cabezaFamilia.value();
    r.cabezaDensidad = a.cabezaDensidad.value();
    r.cabezaVelocidad = a.cabezaVelocidad.value();
    r.autocorte = a.impresoraAutocorte.value();
    r.tipo = a.impresoraTipo.value();
    return r;
}

QCoro::Task<BloquesImpresion> franjasRasterTicket(QByteArray pdf, int anchoPapelMm, AjustesRasterTicket a) {
    const int papel = puntosAnchoPapel(anchoPapelMm);
    const int izquierdo = int(std::lround(a.margenIzqMm * 8));
    const int derecho = int(std::lround(a.margenDerMm * 8));
    const int util = std::clamp(papel - izquierdo - derecho, papel / 3, papel);
    const int anchoPagina = util - 1;
    const double anchoRolloPt = formatoRolloTicket(anchoPapelMm).width();
    const double ppp = anchoPagina * 72.0 / anchoRolloPt;
    const int umbral = umbralIntensidadImpresion(a.intensidad);

    BloquesImpresion bloques;
    auto apertura = RasterizadorPdf::abrir(std::move(pdf));
    auto raster = co_await std::move(apertura);
    for (int i = 0; i < raster->paginas(); ++i) {
        auto dibujo = raster->pagina(i, ppp, anchoPagina);
        PaginaRgba p = co_await std::move(dibujo);
        auto codificar = [p = std::move(p), engrosar = a.engrosar, izquierdo, umbral]() {
            QByteArray pixeles = p.rgba;
            if (engrosar) pixeles = engrosarRgba(binarizarRgba(pixeles, umbral), p.alto, p.ancho);
            pixeles = rgbaConMargenIzquierdo(p.alto, p.ancho, izquierdo, pixeles);
            return franjasColumnasEscPosDesdeRgba(p.alto, p.ancho + std::max(izquierdo, 0), pixeles, umbral);
        };
        bloques << co_await enSegundoPlano(std::move(codificar));
    }
    co_return bloques;
}

QCoro::Task<BloquesImpresion> bloquesRasterTicket(QByteArray pdf, int anchoPapelMm, AjustesRasterTicket a) {
    BloquesImpresion bloques;
    bloques << QByteArray("\x1b\x40", 2);
    const QByteArray cabeza = comandosCabezaImpresora(a.cabezaDensidad, a.cabezaFamilia, a.cabezaVelocidad);
    if (!cabeza.isEmpty()) bloques << cabeza;
    auto franjas = franjasRasterTicket(std::move(pdf), anchoPapelMm, a);
    bloques << co_await std::move(franjas);
    if (autocorteEfectivo(a.autocorte, a.tipo))
        bloques << EscPos::avanzar(3) + QByteArray("\x1d\x56\x42\x00", 4);
    else
        bloques << EscPos::avanzar(4);
    co_return bloques;
}

AjustesRasterTicket ImpresionTicketService::ajustesActuales_() const {
    const AppSettingsService* a = ajustes_ ? ajustes_ : buscarSiExiste<AppSettingsService>();
    return a ? AjustesRasterTicket::desde(*a) : AjustesRasterTicket{};
}

QCoro::Task<BloquesImpresion> ImpresionTicketService::franjasRaster(QByteArray pdf, int anchoPapelMm) const {
    auto tarea = franjasRasterTicket(std::move(pdf), anchoPapelMm, ajustesActuales_());
    co_return co_await std::move(tarea);
}

QCoro::Task<BloquesImpresion> ImpresionTicketService::bloquesRaster(QByteArray pdf, int anchoPapelMm) const {
    auto tarea = bloquesRasterTicket(std::move(pdf), anchoPapelMm, ajustesActuales_());
    co_return co_await std::move(tarea);
}

} // namespace nuvra
