/*
 * Holds what a balance ledger's controller can do from its traits and options alone, whatever the
 * ledger's type: read the route, check permission, open receipts, copy, report a failed PDF and go
 * back.
 */
#include "modulos/cintas_saldo/cinta_saldo_controller.h"

#include "core/navigation/app_nav.h"
#include "marco/navegacion/navegador.h"
#include "services/capacidades_service.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>

namespace nuvra {

CintaSaldoControllerBase::CintaSaldoControllerBase(RasgosCintaSaldo rasgos, OpcionesCintaSaldo opciones)
    : preguntas(PreguntasCinta::reales())
    , rasgos_(std::move(rasgos))
    , opciones_(std::move(opciones)) {}

CintaSaldoControllerBase::~CintaSaldoControllerBase() = default;

// Arguments given in the options win over the navigator's, even if they hold an empty QVariant.
// With neither, an empty QVariant is what gets converted.
QVariantMap CintaSaldoControllerBase::argumentosRuta_() const {
    QVariant argumentos;
    if (opciones_.argumentos) {
        argumentos = *opciones_.argumentos;
    } else if (auto* nav = Navegador::actual()) {
        argumentos = nav->argumentos();
    }
    return mapaArgumentosCinta(argumentos);
}

// The capability is checked only if the service is registered; without it the answer is true.
bool CintaSaldoControllerBase::puedeMutar() const {
    auto* s = buscarSiExiste<CapacidadesService>();
    return !s || s->capacidades.value().tiene(rasgos_.capacidadMutar);
}

void CintaSaldoControllerBase::abrirComprobante(const ComprobanteCxp& comprobante) {
    abrirComprobanteCinta(comprobante, rasgos_.modulo);
}

void CintaSaldoControllerBase::copiarTexto_(const QString& texto) {
    QGuiApplication::clipboard()->setText(texto);
    AppSnackbar::banner(kTituloCintaSaldo, QStringLiteral("Copiada al portapapeles"));
}

// The same error text, read as UTF-8, goes to the debug log and to the user's banner.
void CintaSaldoControllerBase::avisarFallaPdf_(const std::exception& e) {
    const QString texto = QString::fromUtf8(e.what());
    qDebug().noquote() << rasgos_.fallaPdf + texto;
    AppSnackbar::banner(rasgos_.titulo, QStringLiteral("No se pudo generar el PDF: ") + texto);
}

void CintaSaldoControllerBase::regresar() {
    AppNav::OpcionesFallback op;
    op.fallbackRoute = rasgos_.rutaRegreso;
    AppNav::popRouteOrFallback(op);
}

} // namespace nuvra
