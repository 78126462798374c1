/*
 * Creates or edits one shipment through a form whose state lives in observable properties. onInit
 * reads the arguments and settles whether id is set, and that choice later decides between loading
 * a record or not, updating or creating, and which success text appears. guardar checks the
 * permission, copies the properties into a record, validates it and sends it, and closes the route
 * with true only when the outcome counts as saved. Loading and saving share cargando, so no save
 * starts while either is running.
 */
#include "modulos/garantias_composturas/formulario_garantia_compostura/formulario_garantia_compostura_controller.h"

#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/dialogo_calendario.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/formularios/guardado_registro.h"
#include "modulos/garantias_composturas/listar_garantias_composturas/listar_garantias_composturas_controller.h"
#include "services/api_cliente_service.h"
#include "services/api_garantia_compostura_service.h"
#include "services/api_proveedor_service.h"
#include "services/capacidades_service.h"

#include <QPointer>

namespace nuvra {

namespace {

const QString kSinTextoFallaFormularioGarantia = QStringLiteral("Error de red");

const QString kOrigenFormularioGarantia = QStringLiteral(u"Formulario garantía/compostura");

QCoro::Task<std::optional<QDate>> pedirFechaEnVentana(QDate inicial, QString ayuda) {
    return pedirDiaCalendarioEnVentanaActiva(QDate(2020, 1, 1), QDate(2100, 1, 1), inicial,
                                             QStringLiteral("calendarioGarantia"), std::move(ayuda));
}

// With no current navigator this does nothing and the result is dropped.
void cerrarConNavegador(QVariant resultado) {
    if (auto* nav = Navegador::actual()) nav->volver(resultado);
}

} // namespace

FormularioGarantiaComposturaController::FormularioGarantiaComposturaController()
    : FormularioGarantiaComposturaController(Opciones{}) {}

FormularioGarantiaComposturaController::FormularioGarantiaComposturaController(Opciones opciones)
    : pedirFecha(pedirFechaEnVentana)
    , cerrar(cerrarConNavegador)
    , api_(buscar<ApiGarantiaComposturaService>())
    , apiProveedores_(buscar<ApiProveedorService>())
    , apiClientes_(buscar<ApiClienteService>())
    , opciones_(std::move(opciones)) {}

void FormularioGarantiaComposturaController::onInit() {
    Controlador::onInit();
    // Today is only a starting value: in an edit, cargarExistente_ replaces it with the record's
    // date, even when that is empty.
    fechaEnvio = ahora().date();
    if (opciones_.argumentos) {
        leerArgumentos_(*opciones_.argumentos);
    } else if (auto* nav = Navegador::actual()) {
        leerArgumentos_(nav->argumentos());
    }
    // The arguments are read before this exit, so editando() is already right when nothing is
    // loaded.
    if (!opciones_.cargarAlIniciar) return;
    // Los catálogos y el envío van a la par: cada uno llena solo lo suyo.
    lanzar(cargarCatalogos_(), kOrigenFormularioGarantia);
    if (id) lanzar(cargarExistente_(*id), kOrigenFormularioGarantia);
}

void FormularioGarantiaComposturaController::onClose() {
    for (TextoEditable* t :
         {&equipoCtrl, &numeroSerieCtrl, &folioGuiaCtrl, &descripcionCortoCtrl, &observacionesCtrl}) {
        // Disconnecting first keeps the clearing on the next line from reaching whoever listens to
        // these texts.
        t->disconnect();
        t->ponerTexto(QString());
    }
}

void FormularioGarantiaComposturaController::leerArgumentos_(const QVariant& argumentos) {
    // Anything other than a map leaves id empty, which means the form creates.
    if (argumentos.typeId() != QMetaType::QVariantMap) return;
    const QVariant valor = argumentos.toMap().value(QStringLiteral("id"));
    if (!valor.isValid()) return;
    // El id se lee de su texto: 7 y "7" editan el 7; "abc" deja el formulario para crear.
    bool ok = false;
    // The whole trimmed text must be an integer: " 7 " gives 7, while "7.5" does not parse and id
    // stays empty.
    const qint64 leido = valor.toString().trimmed().toLongLong(&ok);
    if (ok) id = leido;
}

QCoro::Task<> FormularioGarantiaComposturaController::cargarCatalogos_() {
    auto pProveedores = apiProveedores_.obtenerProveedores();
    auto leidos = co_await intentar(pProveedores);
    if (leidos) {
        // Suppliers are published before customers are requested, so if only the second request
        // fails the supplier list stays usable and the notice still appears. If this first request
        // fails, customers are not requested.
        proveedores = std::move(*leidos);
        auto pClientes = apiClientes_.obtenerClientes();
        auto leidosClientes = co_await intentar(pClientes);
        if (leidosClientes) {
            clientes = std::move(*leidosClientes);
            co_return;
        }
    }
    AppSnackbar::banner(QStringLiteral("Aviso"), QStringLiteral("No se pudieron cargar proveedores/clientes"));
}

QCoro::Task<> FormularioGarantiaComposturaController::cargarExistente_(qint64 idEnvio) {
    cargando = true;
    auto peticion = api_.obtenerPorId(idEnvio);
    auto leido = co_await intentar(peticion);
    // Lowered before the result is examined, so that the failure path also leaves the form
    // unlocked.
    cargando = false;
    if (!leido) {
        // Sin el registro no hay qué editar: el formulario se cierra con su aviso.
        avisarFallo(leido, {.siNo = kSinTextoFallaFormularioGarantia});
        cerrar(QVariant());
        co_return;
    }
    const GarantiaCompostura& g = *leido;
    tipo = g.tipo;
    estado = g.estado;
    tieneCorto = g.tieneCortoSi();
    fechaEnvio = g.fechaEnvio;
    fechaAproxEntrega = g.fechaAproxEntrega;
    fechaEntregaReal = g.fechaEntregaReal;
    idProveedor = g.idProveedor;
    idCliente = g.idCliente;
    equipoCtrl.ponerTexto(g.descripcionEquipo);
    numeroSerieCtrl.ponerTexto(g.numeroSerie);
    folioGuiaCtrl.ponerTexto(g.folioGuiaProveedor);
    descripcionCortoCtrl.ponerTexto(g.descripcionCorto);
    observacionesCtrl.ponerTexto(g.observaciones);
}

QCoro::Task<> FormularioGarantiaComposturaController::elegirFecha(QProperty<std::optional<QDate>>& valor,
                                                                  QString textoAyuda) {
    // The property is held by reference across the wait, so it must outlive the calendar; the
    // screen passes the controller's own. With no date the calendar opens on today, and if it
    // returns none the property keeps what it had.
    const QDate inicial = valor.value().value_or(ahora().date());
    auto pedido = pedirFecha(inicial, std::move(textoAyuda));
    const std::optional<QDate> elegida = co_await std::move(pedido);
    if (elegida) valor = *elegida;
}

GarantiaCompostura FormularioGarantiaComposturaController::armarModelo_() const {
    GarantiaCompostura g;
    g.idGarantiaCompostura = id;
    g.tipo = tipo.value();
    g.fechaEnvio = fechaEnvio.value();
    g.fechaAproxEntrega = fechaAproxEntrega.value();
    g.fechaEntregaReal = fechaEntregaReal.value();
    g.idProveedor = idProveedor.value();
    g.idCliente = idCliente.value();
    g.descripcionEquipo = equipoCtrl.texto().trimmed();
    g.numeroSerie = numeroSerieCtrl.texto().trimmed();
    g.folioGuiaProveedor = folioGuiaCtrl.texto().trimmed();
    // The record carries the switch as text: on gives "S", off gives "N".
    g.tieneCorto = tieneCorto.value() ? QStringLiteral("S") : QStringLiteral("N");
    // La descripción del corto va aunque el interruptor esté apagado.
    g.descripcionCorto = descripcionCortoCtrl.texto().trimmed();
    g.observaciones = observacionesCtrl.texto().trimmed();
    g.estado = estado.value();
    g.nombreProveedor.clear();
    g.nombreCliente.clear();
    return g;
}

std::optional<QString>
FormularioGarantiaComposturaController::validarLocal_(const GarantiaCompostura& g) const {
    // The checks run in order and only the first failure is returned. A supplier id below 1 counts
    // as not selected.
    if (!g.fechaEnvio) return QStringLiteral(u"Indica la fecha de envío");
    if (!g.idProveedor || *g.idProveedor < 1) return QStringLiteral("Selecciona el proveedor");
    if (g.descripcionEquipo.trimmed().isEmpty()) return QStringLiteral("Describe el equipo enviado");
    return std::nullopt;
}

QString FormularioGarantiaComposturaController::crearIdempotencyKey_(const GarantiaCompostura& g) const {
    // Type GARANTIA with supplier 12 gives "gc-GARANTIA-12-" followed by the current milliseconds.
    // Because the time changes between calls, building the key again would not repeat it; a retry
    // depends on the key kept in clavesAlta_.
    return QStringLiteral("gc-%1-%2-%3")
        .arg(g.tipo)
        .arg(g.idProveedor.value_or(0))
        .arg(ahora().toMSecsSinceEpoch());
}

QString FormularioGarantiaComposturaController::fmtFecha(const std::optional<QDate>& fecha) {
    return fecha ? fecha->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral(u"Elegir…");
}

QCoro::Task<> FormularioGarantiaComposturaController::guardar() {
    // La ruta admite a quien solo puede ver la lista: crear y editar piden el permiso de
    // cambiar los envíos, y sin capacidades no se permite.
    if (!CapacidadesService::deSesion().tiene(ListarGarantiasComposturasController::kCodigoMutar)) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"),
                            QStringLiteral(u"No puedes crear ni editar garantías/composturas"));
        co_return;
    }
    // Ignores a second press during a save, and a save requested while the record is still
    // loading.
    if (cargando.value()) co_return;
    const GarantiaCompostura registro = armarModelo_();
    if (auto falla = validarLocal_(registro)) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), *falla);
        co_return;
    }
    // Raised only after the checks above, so a rejected form stays editable; from here on it has
    // to be lowered once the wait ends.
    cargando = true;
    const bool creando = !id;
    TextosFallaGuardado textosFalla;
    // The lambda captures nothing because deErrorHttp is a plain function pointer, and a lambda
    // with captures would not convert to it.
    textosFalla.deErrorHttp = [](const ErrorHttp& e) {
        return textoCuerpoODescripcion(e, kSinTextoFallaFormularioGarantia);
    };
    auto espera = esperarGuardado(
        [&] {
            if (!creando) return api_.actualizar(*id, registro);
            // The lookup text, such as "gc|GARANTIA|12", holds no time, so a retry with the same
            // type and supplier asks under the same text. The inner lambda supplies the
            // time-stamped key.
            const QString clave = clavesAlta_.clave(
                QStringLiteral("gc|%1|%2").arg(registro.tipo).arg(registro.idProveedor.value_or(0)),
                [&] { return crearIdempotencyKey_(registro); });
            return clavesAlta_.esperar(clave, api_.crear(registro, clave));
        },
        std::move(textosFalla));
    const DesenlaceGuardado desenlace = co_await std::move(espera);
    cargando = false;
    // Guardado para subirse después, el formulario cierra igual que tras guardar.
    if (!avisarDesenlaceGuardado(desenlace, creando ? QStringLiteral("Registro creado")
                                                    : QStringLiteral("Registro actualizado")))
        co_return;
    // Only a save closes with true; a failed load closes with an empty value.
    cerrar(QVariant(true));
}

} // namespace nuvra
