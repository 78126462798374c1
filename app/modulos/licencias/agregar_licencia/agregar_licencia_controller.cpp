#include "modulos/licencias/agregar_licencia/agregar_licencia_controller.h"

#include "core/formato/formato_cantidad.h"
#include "core/network/mensajes_error_http.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/dialogo_calendario.h"
#include "marco/http/error_http.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/formularios/guardado_registro.h"
#include "services/api_licencia_service.h"
#include "services/capacidades_service.h"

#include <QPointer>

namespace nuvra {

namespace {

const QString kOrigenFormularioLicencia = QStringLiteral("Formulario de licencia");
const QString kRutaListaLicencias = QStringLiteral("/listar-licencias");
const QString kRutaMenuLicencias = QStringLiteral("/menu-principal-licencias");

QCoro::Task<std::optional<QDate>> pedirFechaLicencia(QDate inicial, QString ayuda) {
    return pedirDiaCalendarioEnVentanaActiva(QDate(2000, 1, 1), QDate(2100, 1, 1), inicial,
                                             QStringLiteral("calendarioLicencia"), std::move(ayuda));
}

// La lista nueva queda sobre el menú de licencias (o el inicio, o la primera ruta): lo que
// había encima, el formulario incluido, se quita.
void abrirListaConNavegador() {
    auto* nav = Navegador::actual();
    if (!nav) return;
    nav->volverHasta([](const RutaAbierta& r) { return r.nombre == kRutaMenuLicencias || r.nombre == u"/"; });
    nav->irA(kRutaListaLicencias);
}

QString falloDeGuardado(const ErrorHttp& e) {
    if (const RespuestaHttp* r = e.respuesta(); r && r->esJson()) {
        const Json& j = r->json();
        if (j.is_object() && j.contains("mensaje")) {
            const Json& m = j["mensaje"];
            return m.is_string() ? QString::fromStdString(m.get<std::string>())
                                 : QString::fromStdString(m.dump());
        }
    }
    return textoCuerpoODescripcion(e, QStringLiteral("Error de red"));
}

std::optional<qint64> enteroDeTexto(const QString& texto) {
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

LicenciaAsignacion AsientoLicenciaDraft::aModelo() const {
    LicenciaAsignacion a;
    a.idLicenciaAsignacion = idLicenciaAsignacion;
    a.nombrePersona = personaCtrl.texto().trimmed();
    a.nombreEquipo = equipoCtrl.texto().trimmed();
    a.usuarioEquipo = usuarioCtrl.texto().trimmed();
    a.notas = notasCtrl.texto().trimmed();
    return a;
}

AgregarLicenciaController::AgregarLicenciaController()
    : AgregarLicenciaController(Opciones{}) {}

AgregarLicenciaController::AgregarLicenciaController(Opciones opciones)
    : pedirFecha(pedirFechaLicencia)
    , abrirListaTrasGuardar(abrirListaConNavegador)
    , api_(buscar<ApiLicenciaService>())
    , opciones_(std::move(opciones)) {}

AgregarLicenciaController::~AgregarLicenciaController() = default;

void AgregarLicenciaController::onInit() {
    Controlador::onInit();
    if (opciones_.argumentos) {
        leerArgumentos_(*opciones_.argumentos);
    } else if (auto* nav = Navegador::actual()) {
        leerArgumentos_(nav->argumentos());
    }
    if (idLicencia && opciones_.cargarAlIniciar)
        lanzar(cargarExistente_(*idLicencia), kOrigenFormularioLicencia);
}

void AgregarLicenciaController::leerArgumentos_(const QVariant& argumentos) {
    if (argumentos.typeId() != QMetaType::QVariantMap) return;
    const QVariant valor = argumentos.toMap().value(QStringLiteral("idLicencia"));
    if (!valor.isValid() || valor.isNull()) return;
    // El id puede llegar como número o como texto: se lee de su texto.
    const std::optional<qint64> id = enteroDeTexto(valor.toString());
    if (id && *id > 0) idLicencia = *id;
}

QCoro::Task<> AgregarLicenciaController::cargarExistente_(qint64 id) {
    cargando = true;
    auto peticion = api_.obtenerPorId(id);
    auto leida = co_await intentar(peticion);
    if (leida) {
        const Licencia& l = *leida;
        tipo = l.tipo;
        tipoOtroCtrl.ponerTexto(l.tipoOtro);
        claveCtrl.ponerTexto(l.claveProducto);
        nombreProductoCtrl.ponerTexto(l.nombreProducto);
        usuarioCuentaCtrl.ponerTexto(l.usuarioCuenta);
        contrasenaCuentaCtrl.ponerTexto(l.contrasenaCuenta);
        clienteCtrl.ponerTexto(l.clienteNombre);
        proveedorCtrl.ponerTexto(l.proveedorNombre);
        proveedorWebCtrl.ponerTexto(l.proveedorWeb);
        proveedorTelefonoCtrl.ponerTexto(l.proveedorTelefono);
        notasLicenciaCtrl.ponerTexto(l.notas);
        esCompartida = l.esCompartidaBool();
        maxAsientosCtrl.ponerTexto(QString::number(l.maxAsientos));
        const auto dia = [](const std::optional<QDateTime>& f) {
            return f ? std::optional<QDate>(f->date()) : std::nullopt;
        };
        fechaCompra = dia(l.fechaCompra);
        fechaActivacion = dia(l.fechaActivacion);
        fechaVencimiento = dia(l.fechaVencimiento);
        cargadaDescartada_ = l.estaDescartada();
        idClienteCargado_ = l.idCliente;
        QList<std::shared_ptr<AsientoLicenciaDraft>> asientos;
        if (l.esCompartidaBool()) {
            for (const LicenciaAsignacion& a : l.asignaciones) {
                auto d = std::make_shared<AsientoLicenciaDraft>();
                d->idLicenciaAsignacion = a.idLicenciaAsignacion;
                d->personaCtrl.ponerTexto(a.nombrePersona);
                d->equipoCtrl.ponerTexto(a.nombreEquipo);
                d->usuarioCtrl.ponerTexto(a.usuarioEquipo);
                d->notasCtrl.ponerTexto(a.notas);
                asientos << d;
            }
        } else if (!l.asignaciones.isEmpty()) {
            const LicenciaAsignacion& a = l.asignaciones.first();
            asignacionPersonaCtrl.ponerTexto(a.nombrePersona);
            asignacionEquipoCtrl.ponerTexto(a.nombreEquipo);
            asignacionUsuarioCtrl.ponerTexto(a.usuarioEquipo);
        }
        asignaciones = asientos;
    } else {
        // Una petición fallida con lo que contestó el servidor.
        avisarFallo(leida,
                    {.siNo = leida.falloDe<ErrorHttp>() ? QStringLiteral("Error")
                                                        : QStringLiteral("No se pudo cargar la licencia")});
    }
    cargando = false;
}

QProperty<std::optional<QDate>>& AgregarLicenciaController::fecha(CampoFecha campo) {
    switch (campo) {
    case CampoFecha::compra:
        return fechaCompra;
    case CampoFecha::activacion:
        return fechaActivacion;
    case CampoFecha::vencimiento:
        break;
    }
    return fechaVencimiento;
}

QCoro::Task<> AgregarLicenciaController::elegirFecha(CampoFecha campo) {
    static const QStringList ayudas = {QStringLiteral("Fecha de compra"),
                                       QStringLiteral(u"Fecha de activación"),
                                       QStringLiteral("Fecha de vencimiento")};
    const QDate inicial = fecha(campo).value().value_or(ahora().date());
    auto pedido = pedirFecha(inicial, ayudas.value(static_cast<int>(campo)));
    const std::optional<QDate> elegida = co_await std::move(pedido);
    if (!elegida) co_return;
    fecha(campo) = elegida;
}

void AgregarLicenciaController::quitarFecha(CampoFecha campo) {
    fecha(campo) = std::nullopt;
}

// Vacío es un asiento; un texto que no es número da 0, que guardar rechaza.
qint64 AgregarLicenciaController::maximoAsientos_() const {
    if (maxAsientosCtrl.texto().trimmed().isEmpty()) return 1;
    return parsearEnteroCapturado(maxAsientosCtrl.texto()).value_or(0);
}

void AgregarLicenciaController::agregarAsignacion() {
    const qint64 maximo = maximoAsientos_();
    QList<std::shared_ptr<AsientoLicenciaDraft>> l = asignaciones.value();
    // Las entradas vacías también ocupan su asiento.
    if (l.size() >= maximo) {
        AppSnackbar::banner(QStringLiteral(u"Límite"), QStringLiteral(u"Máximo %1 asientos").arg(maximo));
        return;
    }
    l << std::make_shared<AsientoLicenciaDraft>();
    asignaciones = l;
}

void AgregarLicenciaController::quitarAsignacion(int indice) {
    QList<std::shared_ptr<AsientoLicenciaDraft>> l = asignaciones.value();
    if (indice < 0 || indice >= l.size()) return;
    l.removeAt(indice);
    asignaciones = l;
}

QString AgregarLicenciaController::fmtFecha(const std::optional<QDate>& fecha) {
    return fecha ? fecha->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("Sin fecha");
}

QCoro::Task<> AgregarLicenciaController::guardar() {
    if (guardando.value()) co_return;
    const AppCapacidades capacidades = CapacidadesService::deSesion();
    const bool creando = !idLicencia;
    if (creando && !capacidades.puedeCrearLicencias()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"),
                            QStringLiteral("No puedes crear licencias nuevas"));
        co_return;
    }
    if (!creando && !capacidades.puedeEditarLicencias()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"), QStringLiteral("No puedes editar licencias"));
        co_return;
    }
    if (claveCtrl.texto().trimmed().isEmpty()) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral("La clave / key es obligatoria"));
        co_return;
    }
    const bool compartida = esCompartida.value();
    const qint64 maximo = compartida ? maximoAsientos_() : 1;
    if (maximo < 1) {
        AppSnackbar::banner(QStringLiteral(u"Validación"), QStringLiteral(u"Máximo de asientos inválido"));
        co_return;
    }
    const auto conDato = [](const LicenciaAsignacion& a) {
        return !a.nombrePersona.isEmpty() || !a.nombreEquipo.isEmpty() || !a.usuarioEquipo.isEmpty();
    };
    QList<LicenciaAsignacion> asientos;
    if (compartida) {
        for (const auto& d : asignaciones.value()) {
            const LicenciaAsignacion a = d->aModelo();
            if (conDato(a)) asientos << a;
        }
        if (asientos.size() > maximo) {
            AppSnackbar::banner(QStringLiteral(u"Validación"),
                                QStringLiteral("Más asignaciones que asientos permitidos"));
            co_return;
        }
    } else {
        LicenciaAsignacion a;
        a.nombrePersona = asignacionPersonaCtrl.texto().trimmed();
        a.nombreEquipo = asignacionEquipoCtrl.texto().trimmed();
        a.usuarioEquipo = asignacionUsuarioCtrl.texto().trimmed();
        if (conDato(a)) asientos << a;
    }

    Licencia l;
    l.idLicencia = idLicencia;
    l.tipo = tipo.value();
    l.tipoOtro = tipoOtroCtrl.texto().trimmed();
    l.claveProducto = claveCtrl.texto().trimmed();
    l.nombreProducto = nombreProductoCtrl.texto().trimmed();
    l.usuarioCuenta = usuarioCuentaCtrl.texto().trimmed();
    l.contrasenaCuenta = contrasenaCuentaCtrl.texto().trimmed();
    l.clienteNombre = clienteCtrl.texto().trimmed();
    l.proveedorNombre = proveedorCtrl.texto().trimmed();
    l.proveedorWeb = proveedorWebCtrl.texto().trimmed();
    l.proveedorTelefono = proveedorTelefonoCtrl.texto().trimmed();
    l.notas = notasLicenciaCtrl.texto().trimmed();
    l.esCompartida = compartida ? QStringLiteral("S") : QStringLiteral("N");
    l.maxAsientos = maximo;
    const auto aFecha = [](const std::optional<QDate>& d) {
        return d ? std::optional<QDateTime>(QDateTime(*d, QTime(0, 0))) : std::nullopt;
    };
    l.fechaCompra = aFecha(fechaCompra.value());
    l.fechaActivacion = aFecha(fechaActivacion.value());
    l.fechaVencimiento = aFecha(fechaVencimiento.value());
    // Al editar, una descartada sigue descartada y el cliente ligado se conserva: el
    // formulario no muestra ninguno de los dos.
    l.estado = !creando && cargadaDescartada_ ? QStringLiteral("DESCARTADA") : QStringLiteral("DISPONIBLE");
    if (!creando) l.idCliente = idClienteCargado_;
    l.asignaciones = asientos;

    guardando = true;
    TextosFallaGuardado textosFalla;
    textosFalla.deErrorHttp = falloDeGuardado;
    textosFalla.deOtraFalla = QStringLiteral("No se pudo guardar");
    auto espera = esperarGuardado(
        [&] {
            if (!creando) return api_.actualizar(*idLicencia, l);
            return api_.crear(l, QStringLiteral("lic-") + QString::number(ahora().toMSecsSinceEpoch()));
        },
        std::move(textosFalla));
    const DesenlaceGuardado desenlace = co_await std::move(espera);
    guardando = false;
    // Guardada para subirse después, se sigue igual que tras guardar.
    if (!avisarDesenlaceGuardado(desenlace, creando ? QStringLiteral("Licencia creada")
                                                    : QStringLiteral("Licencia actualizada")))
        co_return;
    // Lo último: abrir la lista quita esta ruta y con ella este controlador.
    const auto abrir = abrirListaTrasGuardar;
    if (abrir) abrir();
}

} // namespace nuvra
