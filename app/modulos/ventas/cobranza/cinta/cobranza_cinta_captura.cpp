// La captura de la cinta: guardar, corregir, borrar y ordenar renglones, y la búsqueda de
// productos desde la misma línea de captura.

#include "core/network/idempotency_key.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/http/error_http.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/ventas/cobranza/cinta/cobranza_cinta_controller.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"
#include "modulos/ventas/facturacion/captura_sat_linea_dialogo.h"
#include "modulos/ventas/shell/ventas_shell_navigation.h"
#include "services/api_articulo_service.h"
#include "services/api_cliente_service.h"

#include <QPointer>

namespace nuvra {

namespace {

const QString kTituloCapturaCinta = QStringLiteral("Cinta");
// Cap on the catalogue results kept for the suggestion list; the rest of the reply is dropped.
constexpr int kMaxProductosCinta = 12;

// El renglón guardado dentro de la cinta que contestó el servidor: el corregido por su id;
// uno nuevo, el de id más alto del subgrupo con el mismo texto de captura.
std::optional<CintaCxcMovimiento> encontrarMovimientoGuardadoCinta(const CintaCxcCliente& cinta,
                                                                   std::optional<qint64> idEditado,
                                                                   const QString& grupo,
                                                                   const QString& texto) {
    // The id is looked for in every subgroup, not just the active one. If it doesn't appear, the
    // search goes on by text.
    if (idEditado && *idEditado > 0)
        for (const auto& g : cinta.grupos)
            for (const auto& m : g.movimientos)
                if (m.idMovimiento == *idEditado) return m;
    // Two rows can share the same capture text. With «150 cable» stored under ids 40 and 52, 52 is
    // returned, taking the highest id as the latest one. Names and texts are compared trimmed on
    // both sides.
    const QString nombre = grupo.trimmed();
    const QString buscado = texto.trimmed();
    std::optional<CintaCxcMovimiento> mejor;
    for (const auto& g : cinta.grupos) {
        if (g.nombreGrupo.trimmed() != nombre) continue;
        for (const auto& m : g.movimientos)
            if (m.textoCaptura.trimmed() == buscado && (!mejor || m.idMovimiento > mejor->idMovimiento))
                mejor = m;
    }
    return mejor;
}

} // namespace

// Meant for blocked rows only: whatever isn't invoiced gets the message for a reserved row,
// without checking that it is reserved.
QString CobranzaCintaController::mensajeRenglonBloqueado_(const CintaCxcMovimiento& linea) {
    const QString folio = linea.folioFactura.trimmed();
    if (linea.estaFacturado())
        return QStringLiteral("Renglón facturado en F-") + folio +
               QStringLiteral("; cancela el CFDI para modificarlo");
    return QStringLiteral("Renglón reservado en el documento ") + folio +
           QStringLiteral(" sin timbrar; libéralo o timbra para continuar");
}

// Fills the function members through which the controller opens its windows.
// confirmarEliminarRenglon calls `confirmar`, so it has to be assigned by then; giving these
// members other functions changes the windows without touching the logic.
void CobranzaCintaController::ponerVentanasCinta_() {
    confirmar = [](QString mensaje, QString etiqueta, QString titulo) {
        return ConfirmacionDialogo::mostrar(std::move(mensaje), std::move(etiqueta), std::move(titulo));
    };
    abrirCapturaSat = [](VentaLinea linea, std::optional<ArticuloLigadoSat> ligado, double sugerida,
                         bool permitir, std::function<QCoro::Task<bool>(CapturaSatLinea)> guardar) {
        return CapturaSatLineaDialogo::mostrar(std::move(linea), std::move(ligado), sugerida, permitir, nullptr,
                                               std::move(guardar));
    };
    pedirNombreSubgrupo = [](QString titulo, QString valorInicial) {
        return pedirNombreSubgrupoCinta(std::move(titulo), std::move(valorInicial));
    };
    abrirEditorVenta = [](QVariantMap argumentos) {
        return VentasShellNavigation::irACrearVentaConArgumentos(std::move(argumentos));
    };
}

// Looks only among the rows of movimientosGrupo(), so the result is empty if the row being
// corrected isn't among them, even while its id is still set.
std::optional<CintaCxcMovimiento> CobranzaCintaController::movimientoEditando() const {
    const auto id = idMovimientoEditando.value();
    if (!id) return std::nullopt;
    for (const auto& m : movimientosGrupo())
        if (m.idMovimiento == *id) return m;
    return std::nullopt;
}

// --- Guardar ---

QCoro::Task<> CobranzaCintaController::enviarRenglon() {
    auto guardar = guardarRenglonCapturaActual_();
    co_await std::move(guardar);
}

// Saves what is in the capture line, as a new row or as a correction, and ends in one of three
// ways. Accepted by the server: the cinta is replaced, the line emptied and the row returned.
// Queued: the line is emptied too, but nothing is returned because there is no server row yet.
// Failed: a notice is shown, and the text and the id being corrected stay so the user can try
// again.
QCoro::Task<std::optional<CintaCxcMovimiento>> CobranzaCintaController::guardarRenglonCapturaActual_() {
    // There is no co_await between this check and the line that sets the flag, so a second Enter
    // on the same thread can't slip in between them.
    if (guardando.value()) co_return std::nullopt;
    if (viendoResumen() || viendoNotasSistema()) {
        AppSnackbar::banner(kTituloCapturaCinta,
                            QStringLiteral("Elige o crea un subgrupo para capturar renglones."));
        co_return std::nullopt;
    }
    const QString grupo = grupoActivo.value().trimmed();
    if (grupo.isEmpty() || grupo == u"Notas") {
        AppSnackbar::banner(kTituloCapturaCinta, QStringLiteral("Elige o crea un subgrupo"));
        co_return std::nullopt;
    }
    const std::optional<qint64> editando = idMovimientoEditando.value();
    // An id of zero or less doesn't count as a correction; the text would be sent as a new row.
    const bool corrigiendo = editando && *editando > 0;
    const QString captura = capturaCtrl.texto();
    // Una corrección se guarda como se tecleó: nunca se le agrega la fecha.
    const QString texto = corrigiendo ? captura : complementarFechaCinta(captura, ahora());
    // Parsing comes before `guardando` is raised, so leaving on unreadable text has no flag to
    // lower.
    const std::optional<ResultadoCapturaCinta> leido = parsearRenglonCinta(texto);
    if (!leido) {
        AppSnackbar::banner(kTituloCapturaCinta, QStringLiteral("Escribe un monto o cuenta al inicio"));
        co_return std::nullopt;
    }

    guardando = true;
    std::optional<CintaCxcMovimiento> guardado;
    std::optional<QString> sinRed;
    // The id travels only for a real correction; its absence is what makes mandarRenglon_ create a
    // row.
    auto nueva = co_await intentar(mandarRenglon_(corrigiendo ? editando : std::nullopt, grupo, *leido));
    if (nueva) {
        cinta = *nueva;
        // The active subgroup may have changed during the wait; this returns to the one the row
        // was saved in.
        grupoActivo = grupo;
        idMovimientoEditando = std::nullopt;
        capturaCtrl.ponerTexto(QString());
        limpiarBusquedaProducto_();
        Q_EMIT focoCapturaPedido();
        // The search uses the text that was sent, not the one typed: a new row may have had its
        // date added, and the typed text would then find no match.
        guardado = encontrarMovimientoGuardadoCinta(*nueva, editando, grupo, leido->texto);
    } else if (const auto* o = nueva.guardado()) {
        sinRed = o->mensaje();
    } else {
        avisarFallo(nueva, {.titulo = kTituloCapturaCinta,
                            .siNo = QStringLiteral("No se pudo guardar el renglón"),
                            .texto = TextoDeFallo::tecnico});
    }
    if (sinRed) {
        // Quedó en la cola: cuenta como guardado. Dejar el texto en la línea haría que un
        // segundo Enter encolara el mismo cargo otra vez.
        AppSnackbar::banner(kTituloCapturaCinta, *sinRed);
        idMovimientoEditando = std::nullopt;
        capturaCtrl.ponerTexto(QString());
        limpiarBusquedaProducto_();
        Q_EMIT focoCapturaPedido();
    }
    // All three outcomes pass through here. An early exit after the flag is raised would leave
    // capture, deletion and reordering blocked.
    guardando = false;
    co_return guardado;
}

// Group and parsed row arrive by value so that the coroutine owns them while it waits, whatever
// the caller does with its own.
QCoro::Task<CintaCxcCliente> CobranzaCintaController::mandarRenglon_(std::optional<qint64> corregido,
                                                                     QString grupo,
                                                                     ResultadoCapturaCinta leido) {
    // A correction carries no idempotency key; the row id already says which record changes.
    if (corregido) {
        MovimientoCintaCambio cambio;
        cambio.idMovimiento = *corregido;
        cambio.nombreGrupo = grupo;
        cambio.textoCaptura = leido.texto;
        cambio.concepto = leido.concepto;
        cambio.monto = leido.monto;
        auto envio = apiCliente_.actualizarMovimientoCintaCxc(std::move(cambio));
        co_return co_await std::move(envio);
    }
    MovimientoCintaNuevo nuevo;
    nuevo.idCliente = idCliente;
    // Built from client, subgroup and text, so an identical capture composes identical arguments.
    // Client 7, subgroup «Obra» and «150 cable» give «7-Obra» and «cinta-cxc|7|Obra|150 cable».
    const QString clave =
        claves_.clave(QStringLiteral("cinta-cxc"), QString::number(idCliente) + u'-' + grupo,
                      QStringLiteral("cinta-cxc|%1|").arg(idCliente) + grupo + u'|' + leido.texto);
    nuevo.idempotencyKey = clave;
    nuevo.nombreGrupo = grupo;
    nuevo.textoCaptura = leido.texto;
    nuevo.concepto = leido.concepto;
    nuevo.monto = leido.monto;
    // The key is kept in its own constant because `nuevo` is moved into the request here while
    // esperar still needs the key.
    auto envio = claves_.esperar(clave, apiCliente_.crearMovimientoCintaCxc(std::move(nuevo)));
    co_return co_await envio;
}

// --- Corregir ---

void CobranzaCintaController::empezarEdicion(const CintaCxcMovimiento& linea) {
    // El menú del documento de un renglón bloqueado llega con la facturación de la cinta.
    if (linea.estaBloqueado() && !modoFacturar.value()) return;
    // In billing mode a tap marks the row instead of opening it for correction, which is why
    // blocked rows get past the first check and are discarded further down.
    if (modoSoloLectura()) return;
    if (modoFacturar.value()) {
        // Only unblocked rows of at least about one cent can be marked. Discounts and other
        // negative amounts are ignored without a notice.
        if (!linea.estaBloqueado() && linea.monto > 0.009) {
            QSet<qint64> s = seleccionFacturar.value();
            // remove() returns false when the id wasn't there, and only then is it inserted: one
            // tap marks and the next unmarks. The set is edited as a copy and assigned back whole.
            if (!s.remove(linea.idMovimiento)) s.insert(linea.idMovimiento);
            seleccionFacturar = s;
        }
        return;
    }
    // Nothing is sent yet. This id is what makes the next enviarRenglon correct the row rather
    // than add another.
    idMovimientoEditando = linea.idMovimiento;
    capturaCtrl.ponerTexto(linea.textoCaptura);
    Q_EMIT focoCapturaPedido();
}

void CobranzaCintaController::cancelarEdicion() {
    idMovimientoEditando = std::nullopt;
    capturaCtrl.ponerTexto(QString());
    Q_EMIT focoCapturaPedido();
}

// --- Borrar ---

QCoro::Task<bool> CobranzaCintaController::confirmarEliminarRenglon() {
    // Only asks. eliminarRenglon doesn't ask by itself, so whoever offers the deletion has to wait
    // for this answer first.
    auto pregunta = confirmar(QStringLiteral("¿Quitar este renglón de la cinta?"), QStringLiteral("Eliminar"),
                              QStringLiteral("Eliminar renglón"));
    co_return co_await std::move(pregunta);
}

QCoro::Task<> CobranzaCintaController::eliminarRenglon(CintaCxcMovimiento linea) {
    if (guardando.value()) co_return;
    if (linea.estaBloqueado()) {
        AppSnackbar::banner(kTituloCapturaCinta, mensajeRenglonBloqueado_(linea));
        co_return;
    }
    const qint64 id = linea.idMovimiento;
    // The lambda isn't a coroutine: it just returns the request's task. It copies the id instead
    // of pointing to the row.
    std::function<QCoro::Task<CintaCxcCliente>()> envio = [this, id] {
        return apiCliente_.ocultarMovimientoCintaCxc(id);
    };
    auto escritura = escribirCinta_(envio, QStringLiteral("No se pudo eliminar el renglón"));
    const std::optional<CintaCxcCliente> nueva = co_await std::move(escritura);
    // After a failure the screen may no longer match the server, so the cinta is read again.
    if (!nueva) {
        co_await cargar();
        co_return;
    }
    // If the deleted row was being corrected, its id must go; otherwise the next Enter would try
    // to correct a row that was just removed. An empty optional never equals an id, so other
    // captures are left alone.
    if (idMovimientoEditando.value() == id) cancelarEdicion();
    asegurarGrupoActivo_();
}

// Common path for deleting and reordering: raises the flag, sends, replaces the cinta with the
// reply or shows `textoFalla`, and lowers the flag. It doesn't look at `guardando` itself, so
// callers check it beforehand. An empty result tells them to reload.
QCoro::Task<std::optional<CintaCxcCliente>>
CobranzaCintaController::escribirCinta_(std::function<QCoro::Task<CintaCxcCliente>()> envio,
                                        QString textoFalla) {
    guardando = true;
    auto escrita = co_await intentar(envio());
    if (escrita)
        cinta = *escrita;
    else
        avisarFallo(escrita,
                    {.titulo = kTituloCapturaCinta, .siNo = textoFalla, .texto = TextoDeFallo::tecnico});
    guardando = false;
    co_return std::move(escrita).comoOpcional();
}

// --- Ordenar ---

QCoro::Task<> CobranzaCintaController::reordenar(int anterior, int nuevo) {
    if (guardando.value() || !viendoSubgrupoManual()) co_return;
    const auto actual = grupoActual();
    // The request identifies the subgroup by its account id, so without a positive one there is
    // nothing to reorder.
    if (!actual || actual->idCuenta <= 0) co_return;
    const qsizetype n = actual->movimientos.size();
    // Both positions must lie between 0 and n - 1. Dropping a row where it already was sends
    // nothing.
    if (anterior < 0 || anterior >= n || nuevo < 0 || nuevo >= n || anterior == nuevo) co_return;

    // The new order is put on screen before the server answers, working on a copy of the subgroup.
    CintaCxcGrupo copia = *actual;
    // `nuevo` is the final position: moving 0 to 2 in A, B, C, D leaves B, C, A, D.
    copia.movimientos.move(anterior, nuevo);
    double suma = 0;
    for (const auto& m : copia.movimientos)
        suma += m.monto;
    copia.subtotal = redondearCentavosCinta(suma);
    // Each step is rounded before the next uses it: a subtotal of 100.10 gives a tax of 16.016,
    // kept as 16.02, and a total of 116.12.
    copia.ivaMonto = copia.aplicaIva ? redondearCentavosCinta(copia.subtotal * 0.16) : 0;
    copia.total = copia.aplicaIva ? redondearCentavosCinta(copia.subtotal + copia.ivaMonto) : copia.subtotal;
    if (auto c = cinta.value()) {
        double total = 0;
        // Swaps in the reordered subgroup and adds up all the totals in the same pass, so the
        // client's total already includes the recalculated one.
        for (auto& g : c->grupos) {
            if (g.idCuenta == copia.idCuenta) g = copia;
            total += g.total;
        }
        c->totalCliente = redondearCentavosCinta(total);
        cinta = c;
    }
    // The server receives the complete list of ids in their new order, not the two positions.
    QList<qint64> ids;
    for (const auto& m : copia.movimientos)
        ids << m.idMovimiento;

    const qint64 idCuenta = copia.idCuenta;
    std::function<QCoro::Task<CintaCxcCliente>()> envio = [this, idCuenta, ids] {
        return apiCliente_.reordenarMovimientosCintaCxc(idCuenta, ids);
    };
    auto escritura = escribirCinta_(envio, QStringLiteral("No se pudo reordenar"));
    const std::optional<CintaCxcCliente> nueva = co_await std::move(escritura);
    // Si falló, la cinta del servidor devuelve su orden.
    if (!nueva) co_await cargar();
}

// --- Búsqueda de productos ---

void CobranzaCintaController::setModoBuscarProducto(bool activo) {
    // The flag is set before the call because onCapturaProductoCambiada leaves at once when the
    // mode is off. Text already typed is therefore searched without waiting for another key.
    modoBuscarProducto = activo;
    if (activo)
        onCapturaProductoCambiada(capturaCtrl.texto());
    else
        limpiarBusquedaProducto_();
}

void CobranzaCintaController::onCapturaProductoCambiada(const QString& texto) {
    if (!modoBuscarProducto.value()) return;
    // Stopping the timer on each change means that a run of keystrokes leaves only the last term
    // pending.
    temporizadorBusqueda_.stop();
    const QString termino = extraerPrefijoCantidadBusquedaCinta(texto.trimmed()).texto.trimmed();
    // The length is measured without the quantity prefix. With fewer than two characters there is
    // no search and the list is emptied.
    if (termino.size() >= 2) {
        terminoPendiente_ = termino;
        temporizadorBusqueda_.start();
        return;
    }
    productosEncontrados = QList<ArticuloListaItem>{};
    buscandoProductos = false;
}

QCoro::Task<> CobranzaCintaController::buscarProductosCatalogo_(QString termino) {
    // Each search keeps its own number. If number 4 is waiting when number 5 starts, the reply to
    // 4 finds a different counter and leaves without touching the list or the busy flag, which
    // belong to 5 by then.
    const int numero = ++secuenciaBusqueda_;
    // The service is looked up on first use and again on later searches while it hasn't been
    // found; without it the search ends quietly.
    if (!apiArticulos_) apiArticulos_ = buscarSiExiste<ApiArticuloService>();
    if (!apiArticulos_) co_return;
    buscandoProductos = true;
    std::optional<QString> q = termino;
    auto lista = co_await intentar(apiArticulos_->obtenerArticulos(q));
    // Una búsqueda más nueva ya manda.
    if (numero != secuenciaBusqueda_) co_return;
    if (lista) {
        if (modoBuscarProducto.value()) productosEncontrados = lista->mid(0, kMaxProductosCinta);
    } else {
        // The previous products are removed so that they don't pass for results of the failed
        // term.
        productosEncontrados = QList<ArticuloListaItem>{};
        // Solo una petición fallida tiene algo que decir.
        if (lista.falloDe<ErrorHttp>())
            avisarFallo(lista, {.titulo = QStringLiteral("Producto"), .texto = TextoDeFallo::tecnico});
    }
    buscandoProductos = false;
}

void CobranzaCintaController::limpiarBusquedaProducto_() {
    temporizadorBusqueda_.stop();
    // Stopping the timer cancels only a search that hasn't started. Advancing the counter also
    // discards one already under way, whose reply would otherwise fill the list again after it was
    // cleared.
    ++secuenciaBusqueda_;
    productosEncontrados = QList<ArticuloListaItem>{};
    buscandoProductos = false;
}

} // namespace nuvra
