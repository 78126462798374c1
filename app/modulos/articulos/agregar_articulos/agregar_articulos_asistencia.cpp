// El SKU y las claves SAT del formulario de artículo: la comprobación en segundo plano de
// que nadie más use el SKU y las sugerencias del servicio de IA.
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_ia_motor_badge.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/http/error_http.h"
#include "marco/resultado.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"
#include "modulos/articulos/agregar_articulos/sugerir_clave_sat_articulo_util.h"
#include "modulos/articulos/agregar_articulos/sugerir_sku_articulo_util.h"
#include "modulos/articulos/ingreso_rapido/articulo_validacion_sku_helper.h"
#include "services/api_articulo_service.h"

#include <QPointer>
#include <exception>

namespace nuvra {

namespace {

// The engine name wins when the service sends one; with an empty motor the badge shows fuente
// instead. Both suggestion flows use this rule.
QString motorDeSugerencia(const QString& motor, const QString& fuente) {
    return motor.isEmpty() ? fuente : motor;
}

} // namespace

// Chooses the wording by the kind of failure: an ErrorHttp is shown in its technical form with no
// default sentence, while anything else falls back to the general sentence passed here.
QString AgregarArticulosController::textoDeFalla_(const std::exception_ptr& error) {
    if (falloDe<ErrorHttp>(error)) return textoDeFallo(error, QString(), TextoDeFallo::tecnico);
    return textoDeFallo(error, QStringLiteral(u"No se pudo completar la operación."), TextoDeFallo::propio);
}

bool AgregarArticulosController::validandoSku() const {
    return validacionSku_->validandoSku();
}

std::optional<bool> AgregarArticulosController::skuDisponible() const {
    return validacionSku_->skuDisponible();
}

bool AgregarArticulosController::validandoSkuProveedor() const {
    return validacionSku_->validandoSkuProveedor();
}

std::optional<bool> AgregarArticulosController::skuProveedorDisponible() const {
    return validacionSku_->skuProveedorDisponible();
}

// The excluded id is handed over again before each check because idArticulo can change while the
// form is open (a draft or a loaded article). Without it, an article being edited would count as
// another user of its own SKU.
void AgregarArticulosController::programarValidacionSku_() {
    if (!vivo_()) return;
    validacionSku_->fijarIdExcluir(idArticulo.value());
    validacionSku_->programarValidacionSku(skuNormalizado());
}

void AgregarArticulosController::programarValidacionSkuProveedor_() {
    if (!vivo_()) return;
    validacionSku_->fijarIdExcluir(idArticulo.value());
    validacionSku_->programarValidacionSkuProveedor(skuProveedorNormalizado());
}

// Both results are stored, not computed on reading, so this has to run after a change of the name,
// the SKU or either "sugiriendo" flag. For the SKU, an ongoing request or a field that already has
// text turns the option off.
void AgregarArticulosController::actualizarPuedeSugerir_() {
    puedeSugerirSku = !sugiriendoSku.value() && puedePedirSugerenciaSku(nombreCtrl.texto(), skuCtrl.texto());
    puedeSugerirClaveSat = !sugiriendoClaveSat.value() && puedePedirSugerenciaClaveSat(nombreCtrl.texto());
}

QCoro::Task<> AgregarArticulosController::sugerirSkuConIa() {
    const QString nombre = nombreCtrl.texto().trimmed();
    // The same condition as the button is checked again here, because the action can arrive with
    // the fields already changed. The notice tells the two causes apart: no name, or a SKU already
    // written.
    if (!puedePedirSugerenciaSku(nombre, skuCtrl.texto())) {
        _avisar(QStringLiteral("SKU"), nombre.isEmpty() ? QStringLiteral("Escribe el nombre del producto primero")
                                                        : QStringLiteral(u"Vacía el SKU para pedir una sugerencia"));
        co_return;
    }
    if (sugiriendoSku.value() || !apiArticulo_) co_return;
    // Raised before the first wait, so a second press during the request leaves at the check
    // above.
    sugiriendoSku = true;
    actualizarPuedeSugerir_();
    redibujar_();
    auto pedido = apiArticulo_->sugerirSku(nombre);
    // intentar turns an exception into a result, so the lines that lower the flag at the end run
    // after a failure too; otherwise the button would stay disabled.
    const auto s = co_await intentar(pedido);
    if (!s) {
        _avisar(QStringLiteral("SKU"), textoDeFalla_(s.fallo()));
    } else if (puedePedirSugerenciaSku(nombreCtrl.texto(), skuCtrl.texto())) {
        // Si mientras tanto se escribió un SKU o se borró el nombre, la sugerencia se descarta.
        skuCtrl.ponerTexto(s->sku);
        AppIaMotorBadge::mostrar(motorDeSugerencia(s->motor, s->fuente), s->nombreMotor,
                                 QStringLiteral("SKU con"));
    }
    sugiriendoSku = false;
    actualizarPuedeSugerir_();
    redibujar_();
}

QCoro::Task<> AgregarArticulosController::sugerirClaveSatConIa() {
    const QString titulo = nombreCtrl.texto().trimmed();
    if (!puedePedirSugerenciaClaveSat(titulo)) {
        _avisar(QStringLiteral("SAT"), QStringLiteral(u"Escribe el título del producto primero"));
        co_return;
    }
    if (sugiriendoClaveSat.value() || !apiArticulo_) co_return;
    sugiriendoClaveSat = true;
    actualizarPuedeSugerir_();
    redibujar_();
    // The request, the question and the filling of the fields run as one task, so one intentar
    // covers a failure in any of them.
    auto sugerencia = sugerirYAplicarClaveSat_(titulo);
    const auto hecho = co_await intentar(sugerencia);
    if (!hecho) _avisar(QStringLiteral("SAT"), textoDeFalla_(hecho.fallo()));
    sugiriendoClaveSat = false;
    actualizarPuedeSugerir_();
    redibujar_();
}

// The title is taken by value: the coroutine suspends twice and needs its own copy. It is also the
// title quoted in the question, even if the field has changed since.
QCoro::Task<> AgregarArticulosController::sugerirYAplicarClaveSat_(QString titulo) {
    auto pedido = apiArticulo_->sugerirClaveSat(titulo);
    const SugerenciaClaveSatArticulo s = co_await std::move(pedido);
    // If the name was deleted while the service answered, the question is not asked.
    if (!nombreCtrl.texto().trimmed().isEmpty()) {
        const QString texto = QStringLiteral(u"Según el título del producto:\n«") + titulo +
                              QStringLiteral(u"»\n\n¿Usar esta sugerencia?\n\nClaveProdServ: ") +
                              (s.etiquetaProdServ.isEmpty() ? s.claveProdServ : s.etiquetaProdServ) +
                              QStringLiteral("\nClaveUnidad: ") +
                              (s.etiquetaUnidad.isEmpty() ? s.claveUnidad : s.etiquetaUnidad);
        const QString tituloDialogo = QStringLiteral("Sugerencia clave SAT");
        bool usar = false;
        // A function set in dialogos_ takes the place of the built-in confirmation and receives
        // the same title and text.
        if (dialogos_.confirmarSugerenciaSat) {
            auto pregunta = dialogos_.confirmarSugerenciaSat(tituloDialogo, texto);
            usar = co_await std::move(pregunta);
        } else {
            ConfirmacionDialogo::Opciones opciones;
            opciones.context = contextoDialogo.data();
            opciones.nombreConfirmar = QStringLiteral("btnAceptarSugerenciaSat");
            const QString etiqueta = QStringLiteral("Usar sugerencia");
            auto pregunta = ConfirmacionDialogo::mostrar(texto, etiqueta, tituloDialogo, opciones);
            usar = co_await std::move(pregunta);
        }
        // The name is looked at again because the form could change while the question was open.
        if (usar && !nombreCtrl.texto().trimmed().isEmpty()) {
            claveProdServCtrl.ponerTexto(s.claveProdServ);
            claveUnidadCtrl.ponerTexto(s.claveUnidad);
            // The counter moves once both keys are in place, so whoever compares it finds the
            // complete pair.
            versionClavesSat = versionClavesSat.value() + 1;
            AppIaMotorBadge::mostrar(motorDeSugerencia(s.motor, s.fuente), s.nombreMotor,
                                     QStringLiteral("SAT con"));
        }
    }
}

} // namespace nuvra
