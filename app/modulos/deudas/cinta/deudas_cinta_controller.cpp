#include "modulos/deudas/cinta/deudas_cinta_controller.h"

#include "core/contact/abrir_whatsapp.h"
#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/network/idempotency_key.h"
#include "core/ui/dialogo_calendario.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "modulos/deudas/services/pdf_relacion_cxp_service.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <cmath>

namespace nuvra {

namespace {

const QString kTituloDeudas = QStringLiteral("Deudas");
const QString kTituloCintaDeudas = QStringLiteral("Cinta");

std::optional<QDate> diaDeTexto(const std::optional<QString>& texto) {
    if (!texto) return std::nullopt;
    const QString t = texto->trimmed();
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (d.isValid()) return d;
    const QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (dt.isValid()) return dt.toLocalTime().date();
    return std::nullopt;
}

} // namespace

bool esGrupoReservadoCxp(const QString& nombre) {
    const QString n = nombre.toLower();
    return n == QStringLiteral("pagos") || n == QStringLiteral("compras") || n == QStringLiteral("ajustes");
}

DialogosDeudasCinta DialogosDeudasCinta::reales() {
    DialogosDeudasCinta d;
    d.abonar = [](QString nombre, double saldo, QStringList grupos, std::optional<QString> inicial) {
        return DialogoAbonarDeuda::mostrar(nullptr, std::move(nombre), saldo, std::move(grupos),
                                           std::move(inicial));
    };
    d.fecha = [](QWidget* contexto, QDate minimo, QDate maximo, QDate inicial, QString ayuda) {
        return pedirDiaCalendario(contexto, minimo, maximo, inicial, QStringLiteral("fechaPagoSubgrupo"),
                                  std::move(ayuda));
    };
    d.pdf = [](CintaCxp cinta) { return PdfRelacionCxpService().estadoCuentaYAbrir(std::move(cinta)); };
    d.whatsAppTelefono = [](QString telefono, QString texto) {
        return abrirWhatsAppDesdeTelefonoAlmacenado(std::move(telefono), std::move(texto));
    };
    d.whatsApp = [](QString texto) { return abrirWhatsAppConTexto(std::move(texto)); };
    return d;
}

DeudasCintaController::DeudasCintaController(OpcionesDeudasCinta opciones)
    : dialogos(DialogosDeudasCinta::reales())
    , preguntas(PreguntasCinta::reales())
    , opciones_(std::move(opciones))
    , api_(buscar<ApiCuentasCxpService>()) {}

DeudasCintaController::~DeudasCintaController() = default;

void DeudasCintaController::onInit() {
    Controlador::onInit();
    QVariant argumentos;
    if (opciones_.argumentos) {
        argumentos = *opciones_.argumentos;
    } else if (auto* nav = Navegador::actual()) {
        argumentos = nav->argumentos();
    }
    const QVariantMap m = mapaArgumentosCinta(argumentos);
    const QVariant t = m.value(QStringLiteral("tipo"));
    tipo = TipoTitularCxpApi::desde(t.isValid() ? Json(t.toString().toStdString()) : Json());
    idTitular = enteroArgumentoCinta(m.value(QStringLiteral("idTitular")));
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        empresa->ponerPaso(PasoEmpresa::deudasCinta, [](qint64) -> QCoro::Task<> {
            auto* c = buscarSiExiste<DeudasCintaController>();
            if (!c) co_return;
            auto espera = c->cargar();
            co_await std::move(espera);
        });
    }
    if (opciones_.cargarAlIniciar && idTitular > 0) lanzar(cargar(), kTituloDeudas);
}

void DeudasCintaController::onClose() {
    campoCaptura.ponerTexto(QString());
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::deudasCinta);
}

// --- Vistas ---

QList<GrupoCxp> DeudasCintaController::grupos() const {
    const auto& c = cinta.value();
    return c ? c->grupos : QList<GrupoCxp>();
}

QList<GrupoCxp> DeudasCintaController::gruposVisibles() const {
    const std::optional<QString> sel = grupoSeleccionado.value();
    if (!sel) return grupos();
    QList<GrupoCxp> salida;
    for (const GrupoCxp& g : grupos())
        if (g.nombreGrupo == *sel) salida << g;
    return salida;
}

QStringList DeudasCintaController::gruposCaptura() const {
    QStringList nombres;
    for (const GrupoCxp& g : grupos())
        if (!esGrupoReservadoCxp(g.nombreGrupo)) nombres << g.nombreGrupo;
    return nombres;
}

QString DeudasCintaController::grupoDestinoCaptura() const {
    const std::optional<QString> sel = grupoSeleccionado.value();
    if (sel && !esGrupoReservadoCxp(*sel)) return *sel;
    const QStringList captura = gruposCaptura();
    return captura.isEmpty() ? QStringLiteral("General") : captura.first();
}

bool DeudasCintaController::puedeMutar() const {
    auto* s = buscarSiExiste<CapacidadesService>();
    return !s || s->capacidades.value().tiene(QStringLiteral("acc.deudas.mutar"));
}

// --- Carga y cambios ---

void DeudasCintaController::aplicar_(const CintaCxp& nueva) {
    cinta = nueva;
    const std::optional<QString> sel = grupoSeleccionado.value();
    if (!sel) return;
    for (const GrupoCxp& g : nueva.grupos)
        if (g.nombreGrupo == *sel) return;
    grupoSeleccionado = std::nullopt;
}

QCoro::Task<> DeudasCintaController::cargar() {
    QPointer<DeudasCintaController> yo(this);
    cargando = true;
    try {
        auto espera1 = api_.cinta(tipo, idTitular);
        const CintaCxp nueva = co_await std::move(espera1);
        if (!yo || cerrado()) co_return;
        aplicar_(nueva);
        cargando = false;
    } catch (const ErrorHttp& e) {
        if (!yo || cerrado()) co_return;
        cargando = false;
        AppSnackbar::banner(kTituloDeudas, mensajeUsuarioDesdeDio(e));
    } catch (...) {
        if (yo && !cerrado()) cargando = false;
        throw;
    }
}

QCoro::Task<bool> DeudasCintaController::ejecutar_(std::function<QCoro::Task<CintaCxp>()> cambio,
                                                   std::optional<QString> ok) {
    CambioCinta<CintaCxp> c;
    c.dueno = this;
    c.ocupado = &ocupado;
    c.titulo = kTituloDeudas;
    c.aplicar = [this](const CintaCxp& nueva) { aplicar_(nueva); };
    return ejecutarCambioCinta<CintaCxp>(std::move(c), std::move(cambio), std::move(ok));
}

QCoro::Task<> DeudasCintaController::nuevoSubgrupo() {
    QPointer<DeudasCintaController> yo(this);
    PedidoTextoCinta p;
    p.titulo = QStringLiteral("Nuevo subgrupo");
    p.pista = QStringLiteral(u"Ej. Préstamo marzo, Renta local");
    p.aceptar = QStringLiteral("Crear");
    auto espera2 = preguntas.texto(std::move(p));
    const std::optional<RespuestaTextoCinta> r = co_await std::move(espera2);
    if (!r || !yo || cerrado()) co_return;
    const QString nombre = r->texto.trimmed();
    if (nombre.isEmpty()) co_return;
    const TipoTitularCxp t = tipo;
    const qint64 id = idTitular;
    auto espera3 = ejecutar_([this, t, id, nombre] { return api_.crearGrupo(t, id, nombre); });
    const bool hecho = co_await std::move(espera3);
    if (!hecho || !yo || cerrado()) co_return;
    const QString buscado = nombre.toLower();
    for (const GrupoCxp& g : grupos()) {
        if (g.nombreGrupo.toLower() == buscado) {
            grupoSeleccionado = g.nombreGrupo;
            break;
        }
    }
}

QCoro::Task<> DeudasCintaController::renombrarGrupo(GrupoCxp grupo) {
    QPointer<DeudasCintaController> yo(this);
    PedidoTextoCinta p;
    p.titulo = QStringLiteral("Renombrar subgrupo");
    p.inicial = grupo.nombreGrupo;
    p.aceptar = QStringLiteral("Guardar");
    auto espera4 = preguntas.texto(std::move(p));
    const std::optional<RespuestaTextoCinta> r = co_await std::move(espera4);
    if (!r || !yo || cerrado()) co_return;
    const QString nombre = r->texto.trimmed();
    if (nombre.isEmpty() || nombre == grupo.nombreGrupo) co_return;
    // La respuesta ya no trae el nombre viejo: se ve antes si era el elegido.
    const bool eraElegido = grupoSeleccionado.value() == std::optional<QString>(grupo.nombreGrupo);
    const qint64 idCuenta = grupo.idCuentaCxp;
    auto espera5 = ejecutar_([this, idCuenta, nombre] { return api_.actualizarGrupo(idCuenta, nombre); });
    const bool hecho = co_await std::move(espera5);
    if (!hecho || !yo || cerrado()) co_return;
    if (eraElegido) grupoSeleccionado = nombre;
}

QCoro::Task<> DeudasCintaController::fijarVencimiento(GrupoCxp grupo, QWidget* contexto) {
    QPointer<DeudasCintaController> yo(this);
    const QDateTime ahora = Reloj::actual().ahora();
    const int anio = ahora.toLocalTime().date().year();
    const QDate minimo(anio - 1, 1, 1);
    const QDate maximo(anio + 5, 1, 1);
    QDate inicial = diaDeTexto(grupo.fechaVencimiento).value_or(ahora.addSecs(604800).toLocalTime().date());
    // El calendario no abre fuera de su rango: una fecha guardada muy vieja o lejana empieza en la orilla.
    inicial = std::clamp(inicial, minimo, maximo);
    auto espera6 =
        dialogos.fecha(contexto, minimo, maximo, inicial,
                       QStringLiteral(u"Fecha de pago de «") + grupo.nombreGrupo + QStringLiteral(u"»"));
    const std::optional<QDate> dia = co_await std::move(espera6);
    if (!dia || !yo || cerrado()) co_return;
    const qint64 idCuenta = grupo.idCuentaCxp;
    const QString texto = dia->toString(QStringLiteral("yyyy-MM-dd"));
    auto espera7 =
        ejecutar_([this, idCuenta, texto] { return api_.actualizarGrupo(idCuenta, std::nullopt, texto); },
                  QStringLiteral("Te recordaremos en Tareas"));
    co_await std::move(espera7);
}

QCoro::Task<> DeudasCintaController::quitarVencimiento(GrupoCxp grupo) {
    const qint64 idCuenta = grupo.idCuentaCxp;
    auto espera8 = ejecutar_(
        [this, idCuenta] { return api_.actualizarGrupo(idCuenta, std::nullopt, std::nullopt, true); },
        QStringLiteral("Fecha quitada"));
    co_await std::move(espera8);
}

QCoro::Task<> DeudasCintaController::agregarRenglon() {
    const auto r = parsearRenglonCinta(campoCaptura.texto());
    if (!r || r->monto == 0) {
        AppSnackbar::banner(
            kTituloCintaDeudas,
            QStringLiteral(u"Escribe un monto al inicio, por ejemplo: 500 préstamo  o  3*120 cajas"));
        co_return;
    }
    const QString destino = grupoDestinoCaptura();
    const TipoTitularCxp t = tipo;
    const qint64 id = idTitular;
    QPointer<DeudasCintaController> yo(this);
    auto espera9 = ejecutar_([this, t, id, destino, d = *r] {
        return api_.agregarRenglon(t, id, destino, d.texto, d.concepto, d.monto);
    });
    const bool hecho = co_await std::move(espera9);
    if (!hecho || !yo || cerrado()) co_return;
    campoCaptura.ponerTexto(QString());
    Q_EMIT focoCapturaPedido();
}

QCoro::Task<> DeudasCintaController::editarRenglon(RenglonCxp renglon) {
    QPointer<DeudasCintaController> yo(this);
    PedidoTextoCinta p;
    p.titulo = QStringLiteral(u"Editar renglón");
    p.inicial = textoInicialEdicionCinta(renglon.textoCaptura, renglon.monto);
    p.aceptar = QStringLiteral("Guardar");
    p.ayuda = QStringLiteral("Monto primero, luego la nota");
    auto espera10 = preguntas.texto(std::move(p));
    const std::optional<RespuestaTextoCinta> r = co_await std::move(espera10);
    if (!r || !yo || cerrado()) co_return;
    const auto leido = parsearRenglonCinta(r->texto);
    if (!leido || leido->monto == 0) {
        AppSnackbar::banner(kTituloCintaDeudas, QStringLiteral(u"El renglón debe empezar con un monto"));
        co_return;
    }
    const qint64 idMov = renglon.idMovimiento;
    auto espera11 = ejecutar_(
        [this, idMov, l = *leido] { return api_.editarRenglon(idMov, l.texto, l.concepto, l.monto); });
    co_await std::move(espera11);
}

QCoro::Task<> DeudasCintaController::ocultarRenglon(RenglonCxp renglon) {
    QPointer<DeudasCintaController> yo(this);
    const QString nombre = renglon.concepto.isEmpty() ? renglon.textoCaptura : renglon.concepto;
    auto espera12 =
        preguntas.confirmar(QStringLiteral(u"Quitar renglón"),
                            QStringLiteral(u"¿Quitar «") + nombre + QStringLiteral(u"» de la cinta?"));
    const bool si = co_await std::move(espera12);
    if (!si || !yo || cerrado()) co_return;
    const qint64 idMov = renglon.idMovimiento;
    auto espera13 =
        ejecutar_([this, idMov] { return api_.ocultarRenglon(idMov); }, QStringLiteral(u"Renglón quitado"));
    co_await std::move(espera13);
}

QCoro::Task<> DeudasCintaController::abonar() {
    const std::optional<CintaCxp> c = cinta.value();
    if (!c || c->saldo <= kUmbralSaldoCinta) {
        AppSnackbar::banner(kTituloDeudas, QStringLiteral("No hay saldo pendiente"));
        co_return;
    }
    const QStringList captura = gruposCaptura();
    std::optional<QString> inicial = grupoSeleccionado.value();
    if (inicial && !captura.contains(*inicial)) inicial.reset();
    QPointer<DeudasCintaController> yo(this);
    auto espera14 = dialogos.abonar(c->nombre, c->saldo, captura, inicial);
    const std::optional<DatosAbonoDeuda> r = co_await std::move(espera14);
    if (!r || !yo || cerrado()) co_return;
    const TipoTitularCxp t = tipo;
    const qint64 id = idTitular;
    const QString semilla = TipoTitularCxpApi::ruta(t) + QString::number(id);
    const QString llave =
        llavesAbono_.clave(QStringLiteral("cxp-abono"), semilla,
                           semilla + u'|' + QString::number(r->monto, 'f', 2) + u'|' + r->metodoPago + u'|' +
                               r->fuente + u'|' + r->nombreGrupo.value_or(QString()));
    auto espera15 = ejecutar_(
        [this, t, id, d = *r, llave] {
            return llavesAbono_.esperar(llave, api_.abonar(t, id, d.monto, d.metodoPago, d.fuente, d.nota,
                                                           d.nombreGrupo, d.comprobante, llave));
        },
        QStringLiteral("Abono registrado"));
    co_await std::move(espera15);
}

QCoro::Task<> DeudasCintaController::anularAbono(RenglonCxp renglon) {
    if (!renglon.idPago) co_return;
    QPointer<DeudasCintaController> yo(this);
    auto espera16 =
        preguntas.confirmar(QStringLiteral("Anular abono"),
                            QStringLiteral("El abono de ") + formatoMoneda(std::fabs(renglon.monto)) +
                                QStringLiteral(u" se revierte y la deuda vuelve a subir. ¿Continuar?"));
    const bool si = co_await std::move(espera16);
    if (!si || !yo || cerrado()) co_return;
    const qint64 idPago = *renglon.idPago;
    auto espera17 =
        ejecutar_([this, idPago] { return api_.anularPago(idPago); }, QStringLiteral("Abono anulado"));
    co_await std::move(espera17);
}

void DeudasCintaController::abrirComprobante(const ComprobanteCxp& comprobante) {
    abrirComprobanteCinta(comprobante, QStringLiteral("deudas"));
}

QCoro::Task<> DeudasCintaController::compartirWhatsApp() {
    const std::optional<CintaCxp> c = cinta.value();
    if (!c) co_return;
    const QString telefono = c->telefono.trimmed();
    const QString texto = c->comoTexto();
    auto espera = telefono.isEmpty() ? dialogos.whatsApp(texto) : dialogos.whatsAppTelefono(telefono, texto);
    co_await std::move(espera);
}

void DeudasCintaController::copiar() {
    const std::optional<CintaCxp> c = cinta.value();
    if (!c) return;
    QGuiApplication::clipboard()->setText(c->comoTexto());
    AppSnackbar::banner(kTituloCintaDeudas, QStringLiteral("Copiada al portapapeles"));
}

QCoro::Task<> DeudasCintaController::pdfEstadoCuenta() {
    const std::optional<CintaCxp> c = cinta.value();
    if (!c) co_return;
    try {
        auto espera20 = dialogos.pdf(*c);
        co_await std::move(espera20);
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        qDebug().noquote() << QStringLiteral(u"deudas: pdf estado de cuenta falló: ") + texto;
        AppSnackbar::banner(kTituloDeudas, QStringLiteral("No se pudo generar el PDF: ") + texto);
    }
}

void DeudasCintaController::regresar() {
    AppNav::OpcionesFallback op;
    op.fallbackRoute = QStringLiteral("/deudas");
    AppNav::popRouteOrFallback(op);
}

} // namespace nuvra
