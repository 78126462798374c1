#include "modulos/licencias/listar_licencias/listar_licencias_controller.h"

#include "core/network/mensajes_error_http.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/confirmacion_dialogo.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "services/api_licencia_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace nuvra {

namespace {

const QString kOrigenListaLicencias = QStringLiteral("Licencias");
const QString kRutaAgregarLicencia = QStringLiteral("/agregar-licencia");
const QString kDisponible = QStringLiteral("DISPONIBLE");

QCoro::Task<QVariant> abrirFormularioLicenciaConNavegador(QVariant argumentos) {
    if (auto* nav = Navegador::actual()) {
        auto espera = nav->irAYEsperar(kRutaAgregarLicencia, std::move(argumentos));
        co_return co_await std::move(espera);
    }
    co_return QVariant();
}

QCoro::Task<bool> confirmarConDialogo(QString titulo, QString mensaje, QString boton, bool botonError) {
    ConfirmacionDialogo::Opciones o;
    if (botonError) o.colorConfirmar = AppTheme::actual().colores.error;
    o.destructiva = botonError;
    auto tarea = ConfirmacionDialogo::mostrar(std::move(mensaje), std::move(boton), std::move(titulo), o);
    co_return co_await std::move(tarea);
}

std::optional<QString> siNoVacio(const QString& s) {
    return s.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(s);
}

QString fechaCorta(const QDateTime& f) {
    return f.date().toString(QStringLiteral("yyyy-MM-dd"));
}

enum AccionLicencia { kOcultar, kReactivar, kDescartar, kEliminar };

struct TextosAccion {
    QString exito;
    QString falla;
};

TextosAccion textosAccion(int cual) {
    switch (cual) {
    case kOcultar:
        return {QStringLiteral("Licencia ocultada"), QStringLiteral("No se pudo ocultar")};
    case kReactivar:
        return {QStringLiteral("Licencia reactivada"), QStringLiteral("No se pudo reactivar")};
    case kDescartar:
        return {QStringLiteral("Licencia marcada como descartada"), QStringLiteral("No se pudo descartar")};
    default:
        return {QStringLiteral("Licencia eliminada"), QStringLiteral("No se pudo eliminar")};
    }
}

// La petición de la acción `cual` sobre la licencia `id`; lo que devuelve no se usa.
QCoro::Task<> enviarAccion(ApiLicenciaService& api, qint64 id, int cual) {
    switch (cual) {
    case kOcultar: {
        auto p = api.ocultar(id);
        co_await std::move(p);
        break;
    }
    case kReactivar: {
        auto p = api.reactivar(id);
        co_await std::move(p);
        break;
    }
    case kDescartar: {
        auto p = api.descartar(id);
        co_await std::move(p);
        break;
    }
    default: {
        auto p = api.eliminarPermanente(id);
        co_await std::move(p);
    }
    }
}

} // namespace

ListarLicenciasController::ListarLicenciasController()
    : ListarLicenciasController(Opciones{}) {}

ListarLicenciasController::ListarLicenciasController(Opciones opciones)
    : abrirFormulario(abrirFormularioLicenciaConNavegador)
    , confirmar(confirmarConDialogo)
    , api_(buscar<ApiLicenciaService>())
    , opciones_(opciones) {}

ListarLicenciasController::~ListarLicenciasController() = default;

void ListarLicenciasController::onInit() {
    Controlador::onInit();
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        QPointer<ListarLicenciasController> yo(this);
        // Al cambiar de empresa se recarga la lista; las cuentas no.
        empresa->ponerPaso(PasoEmpresa::listarLicencias, [yo](qint64) {
            return yo ? yo->cargar() : []() -> QCoro::Task<> { co_return; }();
        });
    }
    if (opciones_.cargarAlIniciar) {
        lanzar(cargar(), kOrigenListaLicencias);
        lanzar(cargarContadores(), kOrigenListaLicencias);
    }
}

void ListarLicenciasController::onClose() {
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::listarLicencias);
}

bool ListarLicenciasController::puedeCrear() {
    return CapacidadesService::deSesion().puedeCrearLicencias();
}

bool ListarLicenciasController::puedeEditar() {
    return CapacidadesService::deSesion().puedeEditarLicencias();
}

QCoro::Task<> ListarLicenciasController::cargar() {
    const quint64 carga = ++cargaVigente_;
    ++cargasEnCurso_;
    cargando = true;
    FiltrosLicencias f;
    f.estado = siNoVacio(filtroEstado.value());
    f.usada = siNoVacio(filtroUsada.value());
    f.q = siNoVacio(busqueda.value());
    f.tipo = siNoVacio(filtroTipo.value());
    f.vencimiento = siNoVacio(filtroVencimiento.value());
    auto peticion = api_.listar(std::move(f));
    auto leidas = co_await intentar(peticion);
    cargando = --cargasEnCurso_ > 0;
    // La respuesta de una carga ya superada no pisa la de la más nueva, ni avisa su falla.
    if (carga != cargaVigente_) co_return;
    if (leidas)
        licencias = std::move(*leidas);
    else
        // Una petición fallida con lo que contestó el servidor.
        avisarFallo(leidas, {.siNo = leidas.falloDe<ErrorHttp>()
                                         ? QStringLiteral("Error de red")
                                         : QStringLiteral("No se pudo cargar la lista de licencias")});
}

QCoro::Task<> ListarLicenciasController::cargarContadores() {
    // Un solo intento y sin aviso: lo que no llegó conserva su número.
    auto peticionAlertas = api_.obtenerAlertas();
    auto a = co_await intentar(peticionAlertas);
    if (!a) co_return;
    alertas = *a;
    FiltrosLicencias libres;
    libres.estado = kDisponible;
    libres.usada = QStringLiteral("N");
    auto peticionLibres = api_.listar(std::move(libres));
    const auto l = co_await intentar(peticionLibres);
    if (l) totalLibres = l->size();
}

QString ListarLicenciasController::presetRapido() const {
    const QString estado = filtroEstado.value();
    const QString usada = filtroUsada.value();
    const QString vence = filtroVencimiento.value();
    if (usada == u"N" && vence.isEmpty() && (estado.isEmpty() || estado == kDisponible))
        return QStringLiteral("libres");
    if (vence == u"por_vencer" && usada.isEmpty()) return QStringLiteral("por_vencer");
    if (vence == u"vencida" && usada.isEmpty()) return QStringLiteral("vencidas");
    return {};
}

void ListarLicenciasController::aplicarRapido_(const QString& estado, const QString& usada,
                                               const QString& vencimiento) {
    filtroEstado = estado;
    filtroUsada = usada;
    filtroVencimiento = vencimiento;
    lanzar(cargar(), kOrigenListaLicencias);
    lanzar(cargarContadores(), kOrigenListaLicencias);
}

void ListarLicenciasController::aplicarRapidoLibres() {
    aplicarRapido_(kDisponible, QStringLiteral("N"), {});
}

void ListarLicenciasController::aplicarRapidoPorVencer() {
    aplicarRapido_({}, {}, QStringLiteral("por_vencer"));
}

void ListarLicenciasController::aplicarRapidoVencidas() {
    aplicarRapido_({}, {}, QStringLiteral("vencida"));
}

void ListarLicenciasController::aplicarFiltros() {
    lanzar(cargar(), kOrigenListaLicencias);
}

void ListarLicenciasController::limpiarFiltros() {
    busqueda = QString();
    filtroTipo = QString();
    filtroEstado = kDisponible;
    filtroUsada = QString();
    filtroVencimiento = QString();
    lanzar(cargar(), kOrigenListaLicencias);
}

void ListarLicenciasController::cambiarTipo(const QString& tipo) {
    filtroTipo = tipo;
    lanzar(cargar(), kOrigenListaLicencias);
}

void ListarLicenciasController::cambiarEstado(const QString& estado) {
    filtroEstado = estado;
    lanzar(cargar(), kOrigenListaLicencias);
}

void ListarLicenciasController::cambiarUsada(const QString& usada) {
    filtroUsada = usada;
    // Una licencia usada no está disponible; una libre sí.
    if (usada == u"S" && filtroEstado.value() == kDisponible)
        filtroEstado = QString();
    else if (usada == u"N" && filtroEstado.value().isEmpty())
        filtroEstado = kDisponible;
    lanzar(cargar(), kOrigenListaLicencias);
}

void ListarLicenciasController::cambiarVencimiento(const QString& vencimiento) {
    filtroVencimiento = vencimiento;
    lanzar(cargar(), kOrigenListaLicencias);
}

QCoro::Task<> ListarLicenciasController::accion_(Licencia licencia, int cual) {
    if (!licencia.idLicencia) co_return;
    const qint64 id = *licencia.idLicencia;
    const TextosAccion textos = textosAccion(cual);
    auto p = enviarAccion(api_, id, cual);
    const auto hecho = co_await intentar(p);
    // Guardada para después: se avisa como tal y la lista queda como está.
    if (const auto* guardada = hecho.guardado()) {
        AppSnackbar::banner(QStringLiteral("Offline"), guardada->mensaje());
        co_return;
    }
    if (!hecho) {
        avisarFallo(hecho, {.siNo = textos.falla, .texto = TextoDeFallo::fijo});
        co_return;
    }
    AppSnackbar::banner(QStringLiteral("OK"), textos.exito);
    co_await cargar();
}

QCoro::Task<> ListarLicenciasController::ocultar(Licencia licencia) {
    if (!licencia.idLicencia) co_return;
    auto pregunta = confirmar(QStringLiteral("Eliminar licencia"),
                              QStringLiteral(u"Se ocultará del listado (borrado lógico). ¿Continuar?"),
                              QStringLiteral("Ocultar"), false);
    if (!co_await std::move(pregunta)) co_return;
    auto tarea = accion_(std::move(licencia), kOcultar);
    co_await std::move(tarea);
}

QCoro::Task<> ListarLicenciasController::eliminarPermanente(Licencia licencia) {
    if (!licencia.idLicencia) co_return;
    auto pregunta = confirmar(QStringLiteral("Eliminar permanente"),
                              QStringLiteral(u"Se borrará de forma definitiva, incluyendo asignaciones. "
                                             u"¿Continuar?"),
                              QStringLiteral("Borrar"), true);
    if (!co_await std::move(pregunta)) co_return;
    auto tarea = accion_(std::move(licencia), kEliminar);
    co_await std::move(tarea);
}

QCoro::Task<> ListarLicenciasController::reactivar(Licencia licencia) {
    auto tarea = accion_(std::move(licencia), kReactivar);
    co_await std::move(tarea);
}

QCoro::Task<> ListarLicenciasController::descartar(Licencia licencia) {
    auto tarea = accion_(std::move(licencia), kDescartar);
    co_await std::move(tarea);
}

QCoro::Task<> ListarLicenciasController::irAEditar(Licencia licencia) {
    if (!licencia.idLicencia) co_return;
    auto espera = abrirFormulario(QVariantMap{{QStringLiteral("idLicencia"), *licencia.idLicencia}});
    co_await std::move(espera);
    co_await cargar();
}

QCoro::Task<> ListarLicenciasController::irAAgregar() {
    auto espera = abrirFormulario(QVariant());
    co_await std::move(espera);
    co_await cargar();
}

QString ListarLicenciasController::textoParaCompartir(const Licencia& l) {
    QStringList lineas{l.tituloCard()};
    const auto agregar = [&lineas](const QString& etiqueta, const QString& valor) {
        if (!valor.trimmed().isEmpty()) lineas << etiqueta + valor.trimmed();
    };
    agregar(QStringLiteral("Clave: "), l.claveProducto);
    lineas << QStringLiteral("Tipo: ") + l.etiquetaTipo();
    if (l.fechaCompra) lineas << QStringLiteral("Compra: ") + fechaCorta(*l.fechaCompra);
    if (l.fechaVencimiento) lineas << QStringLiteral("Vence: ") + fechaCorta(*l.fechaVencimiento);
    agregar(QStringLiteral("Usuario: "), l.usuarioCuenta);
    agregar(QStringLiteral(u"Contraseña: "), l.contrasenaCuenta);
    agregar(QStringLiteral("Cliente: "), l.clienteNombre);
    agregar(QStringLiteral("Proveedor: "), l.proveedorNombre);
    agregar(QStringLiteral("Notas: "), l.notas);
    return lineas.join(u'\n');
}

QCoro::Task<> ListarLicenciasController::compartir(Licencia licencia) {
    const QString texto = textoParaCompartir(licencia);
    if (texto.trimmed().isEmpty()) {
        AppSnackbar::banner(QStringLiteral("Compartir"),
                            QStringLiteral("La licencia no tiene datos para compartir"));
        co_return;
    }
    // En el escritorio no hay hoja de compartir para un texto solo: va al portapapeles. El
    // texto (con la contraseña de la cuenta) no se escribe en ningún registro.
    QClipboard* portapapeles = QGuiApplication::clipboard();
    if (!portapapeles) {
        AppSnackbar::banner(QStringLiteral("Compartir"), QStringLiteral("No se pudo abrir compartir"));
        co_return;
    }
    portapapeles->setText(texto);
    AppSnackbar::banner(QStringLiteral("Compartir"), QStringLiteral("Texto copiado al portapapeles"));
    co_return;
}

} // namespace nuvra
