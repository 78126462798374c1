/*
 * Records a stock adjustment: an article, a direction, a quantity, a reason and a note become one
 * signed change sent to the warehouse service. The screen writes the form into the properties and
 * guardar reads them, checks them, asks before going below zero and sends. The outcome comes back
 * through the same properties, as new stock, a session entry and a cleared form. The guardando
 * flag is up from just before sending until the outcome has been handled.
 */
#include "modulos/almacen/ajuste_stock/ajuste_stock_controller.h"

#include "core/formato/formato_cantidad.h"
#include "core/navigation/app_nav.h"
#include "core/network/idempotency_key.h"
#include "marco/operacion_guardada_offline.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/aviso_comprometido.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/json/json.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "models/almacen_models.h"
#include "modulos/almacen/compartido/piezas_almacen.h"
#include "modulos/almacen/compartido/selector_articulo_almacen.h"
#include "services/api_almacen_service.h"

#include <QPointer>

namespace nuvra {

namespace {

const QString kRutaKardex = QStringLiteral("/almacen/kardex");
const QString kMenuAlmacen = QStringLiteral("/menu-almacen");

// Un artículo sin decimales solo acepta un entero ("1,000" es mil): 2.5 no.
std::optional<double> cantidadAjuste(const QString& texto, bool decimales) {
    // The article decides the parser. An empty result means the text was not accepted, and guardar
    // answers it with the same warning as a zero.
    if (decimales) return parsearCantidad(texto, true);
    return parsearCantidadCapturada(texto, false);
}

QCoro::Task<bool> confirmarSalidaBajoCeroKit(QString mensaje) {
    ConfirmacionDialogo::Opciones o;
    o.enTarjeta = true;
    auto pregunta = ConfirmacionDialogo::mostrar(std::move(mensaje), QStringLiteral("Registrar salida"),
                                                 QStringLiteral("Salida mayor al stock"), o);
    co_return co_await std::move(pregunta);
}

} // namespace

// The two questions start with the real dialogs and can be replaced through their public members.
// The warehouse service is looked up here, so it must be registered before the controller is made.
AjusteStockController::AjusteStockController()
    : elegir(elegirArticuloAlmacen)
    , confirmarSalidaBajoCero(confirmarSalidaBajoCeroKit)
    , api_(buscar<ApiAlmacenService>()) {}

AjusteStockController::~AjusteStockController() = default;

// Order matters: cambiarSentido falls back to the first entry of a list. These codes are what gets
// sent as the reason; the screen shows their labels.
QStringList AjusteStockController::motivosSalida() {
    return {QStringLiteral("MERMA"),    QStringLiteral("ROBO_HORMIGA"), QStringLiteral("DESECHO"),
            QStringLiteral("NO_SIRVE"), QStringLiteral("CORRECCION"),   QStringLiteral("OTRO")};
}

QStringList AjusteStockController::motivosEntrada() {
    return {QStringLiteral("HALLAZGO"), QStringLiteral("CORRECCION"), QStringLiteral("OTRO")};
}

QStringList AjusteStockController::motivos() const {
    return esSalida.value() ? motivosSalida() : motivosEntrada();
}

QCoro::Task<> AjusteStockController::elegirArticulo(QWidget* context) {
    auto pregunta = elegir(context, QStringLiteral("Artículo a ajustar"));
    const std::optional<ArticuloListaItem> elegido = co_await std::move(pregunta);
    // Leaving the selector without choosing keeps the article and stock that were there.
    if (!elegido) co_return;
    ponerArticulo(*elegido);
}

void AjusteStockController::ponerArticulo(const ArticuloListaItem& elegido) {
    articulo = elegido;
    stockActual = elegido.stock;
}

// The direction is set first because motivos() reads it. A reason found in both lists survives,
// such as CORRECCION; MERMA is not an entry reason, so switching to an entry turns it into
// HALLAZGO.
void AjusteStockController::cambiarSentido(bool salida) {
    esSalida = salida;
    const QStringList lista = motivos();
    if (!lista.contains(motivo.value())) motivo = lista.first();
}

QCoro::Task<> AjusteStockController::guardar() {
    // Works on a copy, so the article being adjusted stays the same through the waits below even
    // if another is chosen meanwhile.
    const std::optional<ArticuloListaItem> a = articulo.value();
    if (!a) {
        AppSnackbar::validacion(QStringLiteral("Elige el artículo."));
        co_return;
    }
    const bool decimales = a->permiteDecimales;
    const std::optional<double> leida = cantidadAjuste(cantidad.value(), decimales);
    if (!leida || *leida <= 0) {
        AppSnackbar::validacion(decimales ? QStringLiteral("Escribe una cantidad mayor a cero.")
                                          : QStringLiteral("Escribe una cantidad entera mayor a cero."));
        co_return;
    }
    // The sign comes from the direction alone, since the quantity was already required to be above
    // zero: 5 going out is -5.
    const double delta = esSalida.value() ? -*leida : *leida;
    // With 3 in stock, taking out 5 leaves -2 and asks first; taking out 3 leaves 0 and does not.
    // An entry goes through without asking even if the stock stays negative.
    if (const double queda = stockActual.value().value_or(a->stock) + delta; delta < 0 && queda < 0) {
        auto pregunta = confirmarSalidaBajoCero(QStringLiteral(u"Quedarán ") + formatoCantidadConMiles(queda) +
                                                QStringLiteral(u" piezas. ¿Registrar la salida?"));
        const bool si = co_await std::move(pregunta);
        // The flag is read again after the dialog because another save may have started while the
        // question was open.
        if (!si || guardando.value()) co_return;
    }
    // El servidor recibe un entero para un artículo por piezas y un decimal para el que no.
    const Json deltaJson = decimales ? Json(delta) : Json(qint64(delta));
    const QString deltaTexto = decimales ? json::numeroComoTexto(delta) : QString::number(qint64(delta));
    // A plus is added for entries, while a negative number brings its own sign: "Tornillo (+3)" or
    // "Tornillo (-3)".
    const QString descripcion =
        a->nombre + QStringLiteral(" (") + (delta > 0 ? QStringLiteral("+") : QString()) + deltaTexto + u')';
    const QString motivoElegido = motivo.value();
    guardando = true;
    // The text joins article, change, reason and note, for example "ajuste-stock|15|-2|MERMA|"
    // with an empty note. Altering one of these fields makes it a different adjustment for the
    // key.
    const QString clave = claves_.clave(QStringLiteral("ajuste-stock"), QString::number(a->idArticulo),
                                        QStringLiteral("ajuste-stock|%1|").arg(a->idArticulo) + deltaTexto +
                                            u'|' + motivoElegido + u'|' + nota.value());
    // El ajuste es de la sesión: si la pantalla se cierra mientras espera, sigue y el shell avisa.
    auto envio = SesionUsuario::actual()->comprometer<ResultadoAjusteStock>(
        QStringLiteral("Almacen.ajuste"),
        [&api = api_, claves = claves_, clave, idArticulo = a->idArticulo, deltaJson, motivoElegido,
         nota = nota.value(), descripcion] {
            return claves.esperar(clave, api.ajustarStock(idArticulo, deltaJson, motivoElegido, nota, descripcion, clave));
        },
                                    avisoComprometido<ResultadoAjusteStock>(
                                        QStringLiteral("Ajuste guardado"),
                                        QStringLiteral("Stock de ") + a->nombre + QStringLiteral(" ajustado"),
                                        QStringLiteral("Ajuste pendiente")));
    // Three outcomes follow: an answer from the server, an adjustment kept for later upload, or a
    // failure.
    const auto resultado = co_await intentar(envio);
    const auto* pendiente = resultado.guardado();
    if (resultado) {
        // Uses the server's figure rather than the local sum, because the stock on screen may have
        // been out of date.
        stockActual = resultado->stockDespues;
        ajustesSesion = QStringList{a->nombre + QStringLiteral(": ") + cantidadAlmacen(resultado->stockAntes) +
                                    QStringLiteral(" → ") + cantidadAlmacen(resultado->stockDespues) +
                                    QStringLiteral(" (") + etiquetaMotivoInventario(motivoElegido) + u')'} +
                        ajustesSesion.value();
        nota = QString();
        cantidad = QStringLiteral("1");
        AppSnackbar::exito(QStringLiteral("Stock de ") + a->nombre + QStringLiteral(": ") +
                               cantidadAlmacen(resultado->stockDespues),
                           QStringLiteral("Ajuste guardado"));
    } else if (pendiente) {
        // With no server answer the new stock is worked out here: 10 on screen and -2 gives 8. A
        // following pending adjustment starts from that 8.
        const double base = stockActual.value().value_or(a->stock);
        stockActual = base + delta;
        ajustesSesion = QStringList{a->nombre + QStringLiteral(": ") + cantidadAlmacen(base) + QStringLiteral(" → ") +
                                    cantidadAlmacen(base + delta) + QStringLiteral(" (pendiente de subir)")} +
                        ajustesSesion.value();
        nota = QString();
        cantidad = QStringLiteral("1");
        AppSnackbar::banner(QStringLiteral("Ajuste pendiente"), pendiente->mensaje());
    } else {
        // The form is left as it was, so pressing save again repeats the same adjustment with the
        // same key text.
        avisarFallaAlmacen(resultado, QStringLiteral("No se pudo ajustar: "));
    }
    guardando = false;
}

void AjusteStockController::verKardex() {
    const std::optional<ArticuloListaItem> a = articulo.value();
    if (!a) return;
    // The chosen article travels with the route, so the kardex receives it as its argument.
    if (auto* nav = Navegador::actual()) nav->irA(kRutaKardex, QVariant::fromValue(*a));
}

void AjusteStockController::regresar() {
    AppNav::popRouteOrFallback({QVariant(), kMenuAlmacen, false});
}

} // namespace nuvra
