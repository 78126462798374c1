// La hoja de trabajo: el recuadro de firma (diálogo en escritorio, página completa en teléfono),
// la pregunta de la cotización al cerrar y la elección de contado o crédito.

#include "galeria.h"
#include "marco/lanzar.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"
#include "modulos/crm/widgets/firma_cliente_pad.h"

#include <QLabel>
#include <QMainWindow>
#include <cmath>

using namespace nuvra;
using namespace nuvra::capturas;

namespace {

QWidget* fondoGaleriaHoja() {
    return new QLabel(QStringLiteral("Hoja de trabajo"));
}

void abrirFirmaGaleria(QMainWindow& ventana) {
    auto* d = new DialogoFirmaCliente(&ventana, QStringLiteral("Firma del cliente"));
    auto* pad = d->pad();
    // Una rúbrica de muestra: una onda y un subrayado.
    pad->empezarTrazo(QPointF(40, 90));
    for (int i = 1; i <= 40; ++i) pad->seguirTrazo(QPointF(40 + i * 6, 90 - 30 * std::sin(i / 4.0)));
    pad->terminarTrazo();
    pad->empezarTrazo(QPointF(50, 140));
    pad->seguirTrazo(QPointF(280, 130));
    pad->terminarTrazo();
    lanzar(
        [](DialogoKit* dialogo) -> QCoro::Task<> {
            auto espera = DialogoKit::abrirYEsperar(dialogo);
            co_await std::move(espera);
        }(d),
        QStringLiteral("GaleriaFirma"));
}

void abrirPreguntaCotizacion(QMainWindow&) {
    lanzar(
        []() -> QCoro::Task<> {
            auto pregunta = preguntarVentaOCotizacionAlCerrarHoja(QStringLiteral(u"Instalación de cámaras · Bodega Norte"));
            co_await std::move(pregunta);
        }(),
        QStringLiteral("GaleriaCierreHoja"));
}

void abrirContadoOCredito(QMainWindow&, bool credito) {
    DatosContadoOCredito d;
    d.nombreCliente = QStringLiteral("TALLER NORTE");
    d.total = 18450.5;
    d.permiteCredito = credito;
    d.disponible = credito ? 25000 : 0;
    d.motivo = QStringLiteral(u"Crédito autorizado agotado (deuda >= límite).");
    lanzar(
        [](DatosContadoOCredito datos) -> QCoro::Task<> {
            auto eleccion = elegirContadoOCreditoAlCerrarHoja(std::move(datos));
            co_await std::move(eleccion);
        }(d),
        QStringLiteral("GaleriaCierreHoja"));
}

void abrirEditorSucursalGaleria(QMainWindow& ventana) {
    DatosEditorSucursalHoja d;
    d.idCliente = 7;
    d.idSucursal = 3;
    d.nombreSucursal = QStringLiteral("Bodega Norte");
    d.direccionSucursal = QStringLiteral(u"Carretera Federal km 12, San Andrés Cholula");
    d.latitud = 19.0432;
    d.longitud = -98.1981;
    lanzar(
        [](DatosEditorSucursalHoja datos, QWidget* contexto) -> QCoro::Task<> {
            auto pagina = mostrarEditorSucursalHoja(std::move(datos), contexto);
            co_await std::move(pagina);
        }(d, ventana.centralWidget()),
        QStringLiteral("GaleriaSucursalHoja"));
}

} // namespace

NUVRA_CAPTURA(crmHojaSucursal, {QStringLiteral("crm-hoja-sucursal"), fondoGaleriaHoja, abrirEditorSucursalGaleria, 700})
NUVRA_CAPTURA(crmHojaFirma, {QStringLiteral("crm-hoja-firma"), fondoGaleriaHoja, abrirFirmaGaleria, 800})
NUVRA_CAPTURA(crmHojaCerrarCotizacion,
              {QStringLiteral("crm-hoja-cerrar-cotizacion"), fondoGaleriaHoja, abrirPreguntaCotizacion, 700})
NUVRA_CAPTURA(crmHojaContadoOCredito, {QStringLiteral("crm-hoja-contado-credito"), fondoGaleriaHoja,
                                       [](QMainWindow& v) { abrirContadoOCredito(v, true); }, 640})
NUVRA_CAPTURA(crmHojaSoloContado, {QStringLiteral("crm-hoja-solo-contado"), fondoGaleriaHoja,
                                   [](QMainWindow& v) { abrirContadoOCredito(v, false); }, 640})
