/*
 * Runs the debts list: loads the summary, narrows it by filter and search text, and drives adding
 * a debt, paying, deleting a zero balance and printing. The resumen property is the shared state
 * that the list, the totals and the PDF read. Questions go through dialogos, and the dialogs that
 * send data receive a save function that calls back into the controller and reports whether they
 * may close. New creditors and payments are handed to the session, so they can finish after the
 * screen is gone. Adding a debt goes from question to picker to "/deudas/cinta", and a payment
 * confirmed by the server ends in cargar().
 */
#include "modulos/deudas/deudas_controller.h"

#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/aviso_comprometido.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "modulos/ahorros/cinta/cinta_ahorro_comun.h"
#include "modulos/ahorros/dialogos/dialogo_adaptable_ahorro.h"
#include "modulos/ahorros/pantalla_saldos_comun.h"
#include "modulos/deudas/historial/deudas_historial_controller.h"
#include "modulos/deudas/services/pdf_relacion_cxp_service.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "modulos/whatsapp/lib/services/autorizacion_pin_whatsapp.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QDebug>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace nuvra {

namespace {

const QString kTituloListaDeudas = QStringLiteral("Deudas");

// Una petición fallida con su frase para el usuario; cualquier otra falla, con su texto.
ComoAvisarFallo comoAvisarFalloDeudas() {
    return {.titulo = kTituloListaDeudas, .texto = TextoDeFallo::usuario, .textoPropio = true};
}

// Gives nullopt when there is no window to draw on or the dialog ends without data. The save
// function is attached before waiting, so it is in place by the time the user can press Guardar.
QCoro::Task<std::optional<DatosNuevoAcreedor>> pedirNuevoAcreedor(GuardarNuevoAcreedor guardar) {
    QWidget* ventana = ventanaParaOverlay(nullptr);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoNuevoAcreedor(ventana, anchoParaDialogoAhorro(ventana));
    if (guardar) {
        d->guardarAntesDeCerrar(guardadoDeDialogoAhorro<QStringList>([guardar = std::move(guardar)](QStringList r) {
            // Positions are nombre, telefono and notas, the order in which the dialog builds its
            // list. value() gives an empty string for a missing position instead of failing.
            return guardar(DatosNuevoAcreedor{r.value(0), r.value(1), r.value(2)});
        }));
    }
    auto espera = DialogoAdaptableAhorro::esperar<QStringList>(d);
    const std::optional<QStringList> r = co_await std::move(espera);
    if (!r || r->size() != 3) co_return std::nullopt;
    co_return DatosNuevoAcreedor{r->at(0), r->at(1), r->at(2)};
}

// Three outcomes: true for a supplier, false for another person or business, nullopt when the
// sheet is dismissed.
QCoro::Task<std::optional<bool>> preguntarAQuienDebe(bool conProveedor) {
    auto hoja = HojaChipCinta::elegir(entradasHojaAQuienDebe(conProveedor), nullptr);
    const std::optional<EntradaHojaCinta> elegida = co_await std::move(hoja);
    if (!elegida) co_return std::nullopt;
    // The choice is recognised by its title, so this text must match the one set in
    // entradasHojaAQuienDebe(). If only one of them changed, picking a supplier would be taken as
    // another creditor.
    co_return elegida->titulo == u"Proveedor";
}

} // namespace

DialogoNuevoAcreedor::DialogoNuevoAcreedor(QWidget* ventana, int anchoVentana)
    : DialogoAdaptableAhorro(ventana, anchoVentana, QStringLiteral("Nueva persona o negocio")) {
    setObjectName(QStringLiteral("dialogoNuevoAcreedor"));
    auto* contenido = new QWidget;
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    AppTextfieldRedondeado::Opciones on;
    on.nombre = QStringLiteral("nombreAcreedor");
    on.etiqueta = QStringLiteral("Nombre");
    on.autofocus = true;
    on.mayusculas = AppTextfieldRedondeado::Mayusculas::palabras;
    nombre_ = new AppTextfieldRedondeado(on);
    col->addWidget(nombre_);
    AppTextfieldRedondeado::Opciones ot;
    ot.nombre = QStringLiteral("telefonoAcreedor");
    ot.etiqueta = QStringLiteral(u"Teléfono (opcional)");
    ot.teclado = Qt::ImhDialableCharactersOnly;
    telefono_ = new AppTextfieldRedondeado(ot);
    col->addWidget(telefono_);
    AppTextfieldRedondeado::Opciones onotas;
    onotas.nombre = QStringLiteral("notasAcreedor");
    onotas.etiqueta = QStringLiteral("Notas (opcional)");
    notas_ = new AppTextfieldRedondeado(onotas);
    col->addWidget(notas_);
    auto* cancelar = botonCancelarAhorro();
    auto* guardar = botonAceptarAhorro(QStringLiteral("Guardar"));
    // Closing without a value is how the dialog tells a cancel from an accept.
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrar(); });
    connect(guardar, &QPushButton::clicked, this, [this] {
        // The raw texts leave in the order that pedirNuevoAcreedor() reads them; trimming and the
        // blank name check happen later, in guardarAcreedor_().
        cerrar(QVariant::fromValue(QStringList{nombre_->texto(), telefono_->texto(), notas_->texto()}));
    });
    armar(contenido, cancelar, guardar);
}

// The supplier entry is left out when conProveedor is false, since choosing it leads to a supplier
// list the user may not read. The heading and the other option are present in both cases.
QList<EntradaHojaCinta> entradasHojaAQuienDebe(bool conProveedor) {
    QList<EntradaHojaCinta> entradas;
    EntradaHojaCinta encabezado;
    encabezado.tipo = EntradaHojaCinta::Tipo::encabezado;
    encabezado.titulo = QStringLiteral(u"¿A quién le debes?");
    entradas << encabezado;
    EntradaHojaCinta proveedor;
    proveedor.icono = QStringLiteral("local_shipping");
    proveedor.titulo = QStringLiteral("Proveedor");
    if (conProveedor) entradas << proveedor;
    EntradaHojaCinta otro;
    otro.icono = QStringLiteral("person");
    otro.titulo = QStringLiteral("Otra persona o negocio");
    entradas << otro;
    return entradas;
}

// The count appears only on the overdue chip and only from one up: 3 gives "Vencidas (3)" and 0
// gives "Vencidas".
QString textoChipFiltroDeudas(FiltroDeudas filtro, qint64 vencidas) {
    switch (filtro) {
    case FiltroDeudas::todos:
        return QStringLiteral("Todos");
    case FiltroDeudas::proveedores:
        return QStringLiteral("Proveedores");
    case FiltroDeudas::otros:
        return QStringLiteral("Otros");
    case FiltroDeudas::vencidas:
        break;
    }
    return vencidas >= 1 ? QStringLiteral("Vencidas (%1)").arg(vencidas) : QStringLiteral("Vencidas");
}

// The filter and the search must both pass. The query has to arrive trimmed and in lower case, as
// filtrados() prepares it, because only the name is lowered here: "Ana" would never match, "ana"
// does.
bool pasaFiltroDeudas(const TitularCxp& t, FiltroDeudas filtro, const QString& consulta) {
    switch (filtro) {
    case FiltroDeudas::todos:
        break;
    case FiltroDeudas::proveedores:
        if (t.tipo != TipoTitularCxp::proveedor) return false;
        break;
    case FiltroDeudas::otros:
        if (t.tipo != TipoTitularCxp::acreedor) return false;
        break;
    case FiltroDeudas::vencidas:
        if (t.estadoVencimiento != std::optional(EstadoVencimientoCxp::vencida)) return false;
        break;
    }
    if (consulta.isEmpty()) return true;
    return t.nombre.toLower().contains(consulta) || t.telefono.contains(consulta);
}

// Compares what is due to come in with what must be paid. With 500 to collect and 800 to pay the
// difference is -300, so it says that 300 is missing. Equal amounts count as enough, with zero
// left over.
LecturaPorCobrar lecturaPorCobrar(double porCobrar, double totalPagar) {
    const double diferencia = porCobrar - totalPagar;
    const QString monto = formatoMoneda(std::fabs(diferencia));
    if (diferencia >= 0) return {true, QStringLiteral(u"Alcanza · sobran ") + monto, monto};
    return {false, QStringLiteral(u"No alcanza · faltan ") + monto, monto};
}

// Empty without a next due date, and also when the balance does not exceed the threshold, so a
// settled debt shows no due date even if it still carries one.
QString textoVencimientoTitular(const TitularCxp& t) {
    if (!t.proximoVencimiento || t.saldo <= kUmbralSaldoCinta) return {};
    return (t.estadoVencimiento == std::optional(EstadoVencimientoCxp::vencida) ? QStringLiteral("Vencida ")
                                                                                : QStringLiteral("Vence ")) +
           *t.proximoVencimiento;
}

DialogosDeudas DialogosDeudas::reales() {
    DialogosDeudas d;
    d.aQuien = [](bool conProveedor) { return preguntarAQuienDebe(conProveedor); };
    d.elegirTitular = [](QString titulo, QList<OpcionTitular> opciones, std::optional<QString> textoNuevo) {
        return DialogoElegirTitular::mostrar(nullptr, std::move(titulo), std::move(opciones), std::move(textoNuevo));
    };
    d.nuevoAcreedor = [](GuardarNuevoAcreedor guardar) { return pedirNuevoAcreedor(std::move(guardar)); };
    // The list pays against the holder as a whole, so the dialog gets no subgroups and no initial
    // one.
    d.abonar = [](QString nombre, double saldo, GuardarAbonoDeuda guardar) {
        return DialogoAbonarDeuda::mostrar(nullptr, std::move(nombre), saldo, {}, std::nullopt, std::move(guardar));
    };
    // The PDF service lives inside the function object, so it lasts as long as dialogos.pdf does.
    d.pdf = [servicio = PdfRelacionCxpService()](QList<TitularCxp> titulares) {
        return servicio.relacionYAbrir(std::move(titulares));
    };
    return d;
}

// The ApiCuentasCxpService must already be registered when the controller is built. Passing false
// skips only the first load; the company step is still installed in onInit().
DeudasController::DeudasController(bool cargarAlIniciar)
    : dialogos(DialogosDeudas::reales())
    , cargarAlIniciar_(cargarAlIniciar)
    , api_(buscar<ApiCuentasCxpService>()) {}

DeudasController::~DeudasController() = default;

void DeudasController::onInit() {
    Controlador::onInit();
    connect(&busquedaCtrl, &TextoEditable::textoCambiado, this, [this](const QString& t) { busqueda = t; });
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        // The step looks the controller up again when it runs instead of capturing this, so a
        // company change after the controller is gone does nothing.
        empresa->ponerPaso(PasoEmpresa::deudas, [](qint64) -> QCoro::Task<> {
            auto* c = buscarSiExiste<DeudasController>();
            if (!c) co_return;
            auto espera = c->cargar();
            co_await std::move(espera);
        });
    }
    if (cargarAlIniciar_) lanzar(cargar(), kTituloListaDeudas);
}

void DeudasController::onClose() {
    // Disconnecting comes first, so clearing the text box does not write into busqueda while the
    // controller closes.
    busquedaCtrl.disconnect(this);
    busquedaCtrl.ponerTexto(QString());
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->quitarPaso(PasoEmpresa::deudas);
}

// Recomputed from resumen, busqueda and filtro on each call, keeping the order of the summary.
// Before the first successful load it is an empty list.
QList<TitularCxp> DeudasController::filtrados() const {
    const std::optional<ResumenCxp> r = resumen.value();
    if (!r) return {};
    const QString consulta = busqueda.value().trimmed().toLower();
    const FiltroDeudas f = filtro.value();
    QList<TitularCxp> salida;
    for (const TitularCxp& t : r->titulares)
        if (pasaFiltroDeudas(t, f, consulta)) salida << t;
    return salida;
}

// Adds up only positive balances, so a credit with one holder does not hide what is owed to
// others: 300, -50 and 200 give 500, not 450.
double DeudasController::totalFiltrado() const {
    double total = 0.0;
    for (const TitularCxp& t : filtrados())
        if (t.saldo > 0) total += t.saldo;
    return total;
}

// Without a registered capabilities service the answer is yes; the permission is checked only when
// the service exists.
bool DeudasController::puedeMutar() {
    auto* s = buscarSiExiste<CapacidadesService>();
    return !s || s->capacidades.value().puedeMutarDeudas();
}

bool DeudasController::puedeListarProveedores() {
    auto* s = buscarSiExiste<CapacidadesService>();
    return !s || s->capacidades.value().puedeListarProveedores();
}

// Suppliers cannot be deleted from here. The absolute value means that a balance in favour blocks
// deletion just as a debt does.
bool DeudasController::puedeEliminar(const TitularCxp& t) {
    return puedeMutar() && t.tipo == TipoTitularCxp::acreedor && std::fabs(t.saldo) <= kUmbralSaldoCinta;
}

// A failed read shows a notice and leaves the previous resumen in place, so the list does not go
// blank. cargando is lowered after either outcome.
QCoro::Task<> DeudasController::cargar() {
    cargando = true;
    // El historial solo se recarga si ya se creó (al mostrar su pestaña), sin esperarlo.
    if (auto* historial = DeudasHistorialController::creado()) lanzar(historial->cargar(), QStringLiteral("Historial"));
    auto leido = co_await intentar(api_.resumen());
    if (leido)
        resumen = std::move(leido).valor();
    else
        avisarFallo(leido, comoAvisarFalloDeudas());
    cargando = false;
}

// Chains the question, the picker and the tape. An empty answer at any step ends the flow quietly;
// read failures have already been announced by the picker that hit them.
QCoro::Task<> DeudasController::agregarDeuda() {
    const std::optional<bool> proveedor = co_await dialogos.aQuien(puedeListarProveedores());
    if (!proveedor) co_return;
    const std::optional<qint64> id = *proveedor ? co_await elegirProveedor_() : co_await elegirAcreedor_();
    if (!id) co_return;
    co_await abrirCinta(*proveedor ? TipoTitularCxp::proveedor : TipoTitularCxp::acreedor, *id);
}

QCoro::Task<std::optional<qint64>> DeudasController::elegirProveedor_() {
    // The supplier service is looked up here, when it is needed, and not in the constructor, so
    // the list itself does not depend on it.
    auto lectura = buscar<ApiProveedorService>().obtenerProveedores(false);
    const auto proveedores = co_await intentar(lectura);
    if (!proveedores) {
        avisarFallo(proveedores, comoAvisarFalloDeudas());
        co_return std::nullopt;
    }
    QList<Proveedor> visibles;
    for (const Proveedor& p : *proveedores)
        if (p.idProveedor && p.eliminadoProveedor != u"S") visibles << p;
    // Orden de caracteres simple sobre el nombre en minúsculas, sin reglas del idioma.
    std::stable_sort(visibles.begin(), visibles.end(), [](const Proveedor& a, const Proveedor& b) {
        // Comparison goes by character code, so "ávila" sorts after "zapata" because á has a
        // higher code than z. Equal names keep the order in which the service sent them.
        return a.nombreProveedor.toLower() < b.nombreProveedor.toLower();
    });
    QList<OpcionTitular> opciones;
    for (const Proveedor& p : visibles)
        opciones << OpcionTitular{*p.idProveedor, p.nombreProveedor, p.telefonoProveedor};
    auto pregunta = dialogos.elegirTitular(QStringLiteral("Proveedor"), std::move(opciones), std::nullopt);
    co_return co_await std::move(pregunta);
}

QCoro::Task<std::optional<qint64>> DeudasController::elegirAcreedor_() {
    const auto acreedores = co_await intentar(api_.acreedores());
    if (!acreedores) {
        avisarFallo(acreedores, comoAvisarFalloDeudas());
        co_return std::nullopt;
    }
    QList<OpcionTitular> opciones;
    for (const AcreedorCxp& a : *acreedores)
        opciones << OpcionTitular{a.idAcreedor, a.nombre, a.telefono};
    auto pregunta = dialogos.elegirTitular(
        QStringLiteral("Otra persona o negocio"), std::move(opciones), QStringLiteral("Nueva persona o negocio"));
    const std::optional<qint64> elegido = co_await std::move(pregunta);
    // The picker answers -1 for the "Nueva persona o negocio" entry, so -1 must never be passed on
    // as a creditor id. A cancelled picker comes back empty and is returned as it is.
    if (elegido && *elegido == -1) co_return co_await crearAcreedor_();
    co_return elegido;
}

// The new id does not travel through the dialog's result, which is ignored, but through creado.
// The pointer is shared with the save function, so the value stays valid while either side is
// still running.
QCoro::Task<std::optional<qint64>> DeudasController::crearAcreedor_() {
    auto creado = std::make_shared<std::optional<qint64>>();
    GuardarNuevoAcreedor guardar = [this, creado](DatosNuevoAcreedor datos) {
        return guardarAcreedor_(creado, std::move(datos));
    };
    auto dialogo = dialogos.nuevoAcreedor(std::move(guardar));
    co_await std::move(dialogo);
    // Still empty if the user cancelled, left the name blank or the creation is waiting for a
    // connection; then agregarDeuda() opens no tape.
    co_return *creado;
}

// The result tells the dialog whether it is finished: true closes it, false keeps it open with the
// typed data so the user can try again.
QCoro::Task<bool> DeudasController::guardarAcreedor_(std::shared_ptr<std::optional<qint64>> creado,
                                                     DatosNuevoAcreedor datos) {
    // a mano: el diálogo puede aceptar con la pantalla ya cerrada; creada así, no se liga.
    if (cerrado()) co_return false;
    const QString nombre = datos.nombre.trimmed();
    // Con el nombre en blanco no se da de alta a nadie.
    if (nombre.isEmpty()) co_return true;
    // El alta es de la sesión: si la pantalla se cierra mientras espera, sigue y el shell avisa.
    auto envio = SesionUsuario::actual()->comprometer<AcreedorCxp>(
        QStringLiteral("Deudas.nuevoAcreedor"),
        [&api = api_, nombre, notas = datos.notas.trimmed(), telefono = datos.telefono.trimmed()] {
            return api.crearAcreedor(nombre, notas, telefono);
        },
        avisoComprometido<AcreedorCxp>(kTituloListaDeudas,
                                       QStringLiteral(u"Acreedor «") + nombre + QStringLiteral(u"» registrado"),
                                       kTituloListaDeudas));
    const auto alta = co_await intentar(envio);
    if (const auto* g = alta.guardado()) {
        // Quedó en el equipo y se da de alta al volver la conexión: el diálogo terminó.
        AppSnackbar::banner(kTituloListaDeudas, g->mensaje());
        co_return true;
    }
    if (!alta) {
        avisarFallo(alta, comoAvisarFalloDeudas());
        co_return false;
    }
    // Only a real id, from 1 up, is handed back. With any other value the creation still counts as
    // done, but no tape is opened.
    if (alta->idAcreedor >= 1) *creado = alta->idAcreedor;
    co_return true;
}

// The holder type and id travel as route arguments, and cargar() is passed along as the reload
// step, since balances may change while the tape is open.
QCoro::Task<> DeudasController::abrirCinta(TipoTitularCxp tipo, qint64 idTitular) {
    std::function<QCoro::Task<>()> recargar = [this] { return cargar(); };
    auto apertura = abrirCintaYRecargar(
        *this, QStringLiteral("/deudas/cinta"),
        {{QStringLiteral("tipo"), TipoTitularCxpApi::ruta(tipo)}, {QStringLiteral("idTitular"), idTitular}},
        std::move(recargar));
    co_await std::move(apertura);
}

// Takes the holder by value and the save function keeps its own copy, because resumen can be
// replaced while the dialog is open. Balances at or below the threshold are turned away before
// asking for anything.
QCoro::Task<> DeudasController::abonar(TitularCxp titular) {
    if (titular.saldo <= kUmbralSaldoCinta) {
        AppSnackbar::banner(kTituloListaDeudas, QStringLiteral("No hay saldo pendiente con ") + titular.nombre);
        co_return;
    }
    GuardarAbonoDeuda guardar = [this, titular](DatosAbonoDeuda abono) {
        return enviarAbono_(titular, std::move(abono));
    };
    auto pregunta = dialogos.abonar(titular.nombre, titular.saldo, std::move(guardar));
    co_await std::move(pregunta);
}

// Runs when the dialog is accepted and returns whether it may close. The busy test and the raising
// of the flag have no wait between them, so two accepts cannot both get through.
QCoro::Task<bool> DeudasController::enviarAbono_(TitularCxp titular, DatosAbonoDeuda r) {
    // a mano: el diálogo puede aceptar con la pantalla ya cerrada; creada así, no se liga.
    if (cerrado()) co_return false;
    // Un abono a la vez: lo aceptado mientras otro corre no se manda, y se dice.
    if (abonando.value()) {
        AppSnackbar::banner(kTituloListaDeudas, QStringLiteral("Espera a que termine el cambio en curso"));
        co_return false;
    }
    // This object lives until the coroutine returns, so it covers the reload as well as the
    // sending and is released on each way out.
    BanderaOcupado ocupado(abonando);
    auto envio = registrarAbono_(std::move(titular), std::move(r));
    const auto registrado = co_await intentar(envio);
    if (const auto* g = registrado.guardado()) {
        // Quedó en el equipo con su llave y sube al volver la conexión: cuenta como hecho, y
        // repetirlo no haría un segundo abono.
        AppSnackbar::banner(kTituloListaDeudas, g->mensaje());
        co_return true;
    }
    if (!registrado) {
        avisarFallo(registrado, comoAvisarFalloDeudas());
        co_return false;
    }
    // Reached only when the server has confirmed. A payment kept on the device returns earlier,
    // without a reload, because the server's balance has not changed yet.
    co_await cargar();
    co_return true;
}

// Returns nothing on success and lets failures, including the saved for later case, pass up to
// enviarAbono_(), which tells them apart.
QCoro::Task<> DeudasController::registrarAbono_(TitularCxp titular, DatosAbonoDeuda r) {
    // El mismo abono (titular, monto, método y fuente) tras un envío sin respuesta lleva la
    // misma llave: el servidor no lo registra dos veces.
    const QString llave = llavesAbono_.clave(QStringLiteral("cxp-abono"), titular.clave(),
                                             titular.clave() + u'|' + QString::number(r.monto, 'f', 2) +
                                                 u'|' + r.metodoPago + u'|' + r.fuente);
    // El abono es de la sesión: si la lista se cierra mientras espera, sigue y el shell avisa.
    auto espera = SesionUsuario::actual()->comprometer<CintaCxp>(
        QStringLiteral("Deudas.abono"),
        [&api = api_, llaves = llavesAbono_, titular, r, llave] {
            return llaves.esperar(llave, api.abonar(titular.tipo, titular.idTitular, r.monto, r.metodoPago, r.fuente,
                                                    r.nota, std::nullopt, r.comprobante, llave));
        },
        avisoComprometido<CintaCxp>(kTituloListaDeudas,
                                                                          QStringLiteral("Abono registrado"),
                                                                          kTituloListaDeudas));
    co_await std::move(espera);
    AppSnackbar::banner(kTituloListaDeudas, QStringLiteral("Abono registrado"));
}

// Checks the balance before asking for the PIN, so nobody is bothered for a deletion that cannot
// proceed. It returns true when the creditor is hidden or the request is queued, and it does not
// touch resumen; quitarDeLista() does that.
QCoro::Task<bool> DeudasController::eliminarEnCeros(TitularCxp titular) {
    if (!puedeEliminar(titular)) {
        AppSnackbar::banner(kTituloListaDeudas, QStringLiteral("Solo se puede eliminar cuando el saldo está en $0"));
        co_return false;
    }
    // The PIN dialog needs a widget to open on, so without a view nothing is asked and nothing is
    // deleted.
    if (!vista) co_return false;
    const QStringList parametros{QStringLiteral("Eliminar deuda en ceros"),
                                 QLatin1Char('#') + QString::number(titular.idTitular) + QLatin1Char(' ') +
                                     titular.nombre};
    const QString explicacion =
        QStringLiteral("Vas a eliminar a \"") + titular.nombre +
        QStringLiteral(
            "\" de Deudas (saldo $0). Para confirmar necesitas un PIN que se envía por WhatsApp ") +
        ServicioAutorizacionPin::alAdministrador() + QStringLiteral(u"; él te lo compartirá.");
    auto pregunta = solicitarPinAutorizacionWhatsapp(vista.data(), parametros, explicacion,
                                                                      QStringLiteral(u"Eliminar deuda · PIN"));
    const bool autorizado = co_await std::move(pregunta);
    if (!autorizado) co_return false;
    // The creditor is hidden through its id. That id is valid for this call because
    // puedeEliminar() has already ruled out suppliers.
    const auto oculto = co_await intentar(api_.ocultarAcreedor(titular.idTitular));
    if (const auto* g = oculto.guardado()) {
        // Se quita al volver la conexión: en la lista ya no está.
        AppSnackbar::banner(kTituloListaDeudas, g->mensaje());
        co_return true;
    }
    if (!oculto) {
        avisarFallo(oculto, comoAvisarFalloDeudas());
        co_return false;
    }
    AppSnackbar::banner(kTituloListaDeudas, titular.nombre + QStringLiteral(" eliminado"));
    co_return true;
}

// Removes the row without asking the server again, which also works while the deletion is queued
// offline. Matching is by clave(), and nothing happens if no summary is loaded.
void DeudasController::quitarDeLista(const TitularCxp& titular) {
    std::optional<ResumenCxp> r = resumen.value();
    if (!r) return;
    const QString clave = titular.clave();
    QList<TitularCxp> quedan;
    for (const TitularCxp& t : r->titulares)
        if (t.clave() != clave) quedan << t;
    r->titulares = quedan;
    // The edited copy is assigned back whole, so the property sees one change and its observers
    // never meet a half filtered list. The other fields of the summary keep their values until the
    // next cargar().
    resumen = r;
}

// Prints what filtrados() returns at this moment, so the PDF follows the active filter and search
// instead of listing all the debts.
QCoro::Task<> DeudasController::pdfRelacion() {
    const auto hecho = co_await intentar(dialogos.pdf(filtrados()));
    if (hecho) co_return;
    avisarFallaPdfSaldos(hecho.fallo(), kTituloListaDeudas, QStringLiteral(u"deudas: pdf relación falló: "));
}

void DeudasController::regresar() {
    AppNav::OpcionesFallback op;
    op.fallbackRoute = QStringLiteral("/");
    AppNav::popRouteOrFallback(op);
}

} // namespace nuvra
