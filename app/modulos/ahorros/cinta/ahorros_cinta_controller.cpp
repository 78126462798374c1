#include "modulos/ahorros/cinta/ahorros_cinta_controller.h"

#include "core/contact/abrir_whatsapp.h"
#include "core/formato/formato_moneda.h"
#include "core/navigation/app_nav.h"
#include "core/network/idempotency_key.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/ahorros/dialogos/dialogo_cuenta_ahorro.h"
#include "modulos/ahorros/services/pdf_estado_ahorro_service.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"
#include "services/api_ahorros_service.h"
#include "services/api_cuentas_cxp_service.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <cmath>

namespace nuvra {

namespace {

const QString kTituloAhorros = QStringLiteral("Ahorros");
const QString kTituloCinta = QStringLiteral("Cinta");

bool tieneCapacidad(const QString& codigo) {
    auto* s = buscarSiExiste<CapacidadesService>();
    return !s || s->capacidades.value().tiene(codigo);
}

} // namespace

QString grupoDestinoCapturaAhorro(const std::optional<QString>& seleccionado,
                                  const QStringList& gruposCaptura) {
    if (seleccionado && gruposCaptura.contains(*seleccionado)) return *seleccionado;
    if (!gruposCaptura.isEmpty()) return gruposCaptura.first();
    return QStringLiteral("General");
}

QString etiquetaFuenteCapturaAhorro(const QString& texto) {
    const auto r = parsearRenglonCinta(texto);
    return r && r->monto < 0 ? QStringLiteral("Va a") : QStringLiteral(u"Salió de");
}

DialogosAhorrosCinta DialogosAhorrosCinta::reales() {
    DialogosAhorrosCinta d;
    d.operacion = [](DialogoOperacionAhorro::Datos datos) {
        return DialogoOperacionAhorro::mostrar(nullptr, std::move(datos));
    };
    d.elegirTitular = [](QString titulo, QList<OpcionTitular> opciones) {
        return DialogoElegirTitular::mostrar(nullptr, std::move(titulo), std::move(opciones));
    };
    d.pagarDeuda = [](QString nombre, TitularCxp titular, double saldo) {
        return DialogoPagarDeudaAhorro::mostrar(nullptr, std::move(nombre), std::move(titular), saldo);
    };
    d.rendimiento = [](QString nombre) {
        return DialogoRendimientoAhorro::mostrar(nullptr, std::move(nombre));
    };
    d.transferir = [](QList<QPair<qint64, QString>> destinos, QString nombre, double saldo) {
        return DialogoTransferirAhorro::mostrar(nullptr, std::move(destinos), std::move(nombre), saldo);
    };
    d.cuenta = [](CuentaAhorro cuenta) { return DialogoCuentaAhorro::mostrar(nullptr, std::move(cuenta)); };
    d.pdf = [](CintaAhorro cinta) { return PdfEstadoAhorroService().estadoYAbrir(std::move(cinta)); };
    d.whatsApp = [](QString texto) { return abrirWhatsAppConTexto(std::move(texto)); };
    return d;
}

AhorrosCintaController::AhorrosCintaController(OpcionesAhorrosCinta opciones)
    : dialogos(DialogosAhorrosCinta::reales())
    , preguntas(PreguntasCinta::reales())
    , opciones_(std::move(opciones))
    , api_(buscar<ApiAhorrosService>()) {}

AhorrosCintaController::~AhorrosCintaController() = default;

void AhorrosCintaController::onInit() {
    Controlador::onInit();
    QVariant argumentos;
    if (opciones_.argumentos) {
        argumentos = *opciones_.argumentos;
    } else if (auto* nav = Navegador::actual()) {
        argumentos = nav->argumentos();
    }
    idAhorro = enteroArgumentoCinta(mapaArgumentosCinta(argumentos).value(QStringLiteral("idAhorro")));
    connect(&campoCaptura, &TextoEditable::textoCambiado, this,
            [this](const QString& t) { textoCapturaActual = t; });
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) {
        empresa->ponerPaso(PasoEmpresa::ahorrosCinta, [](qint64) -> QCoro::Task<> {
            auto* c = buscarSiExiste<AhorrosCintaController>();
            if (!c) co_return;
            auto espera = c->cargar();
            co_await std::move(espera);
        });
    }
    if (opciones_.cargarAlIniciar && idAhorro > 0) lanzar(cargar(), kTituloAhorros);
}

void AhorrosCintaController::onClose() {
    campoCaptura.disconnect(this);
    campoCaptura.ponerTexto(QString());
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>())
        empresa->quitarPaso(PasoEmpresa::ahorrosCinta);
}

bool AhorrosCintaController::vivo_() const {
    return !cerrado();
}

// --- Vistas ---

QList<GrupoAhorro> AhorrosCintaController::grupos() const {
    const auto& c = cinta.value();
    return c ? c->grupos : QList<GrupoAhorro>();
}

QStringList AhorrosCintaController::gruposCaptura() const {
    QStringList nombres;
    for (const GrupoAhorro& g : grupos())
        if (!g.sistema) nombres << g.nombreGrupo;
    return nombres;
}

QList<GrupoAhorro> AhorrosCintaController::gruposVisibles() const {
    const std::optional<QString> sel = grupoSeleccionado.value();
    if (!sel) return grupos();
    QList<GrupoAhorro> salida;
    for (const GrupoAhorro& g : grupos())
        if (g.nombreGrupo == *sel) salida << g;
    return salida;
}

std::optional<QString> AhorrosCintaController::grupoSeleccionadoCaptura() const {
    const std::optional<QString> sel = grupoSeleccionado.value();
    if (sel && gruposCaptura().contains(*sel)) return sel;
    return std::nullopt;
}

bool AhorrosCintaController::puedeMutar() const {
    return tieneCapacidad(QStringLiteral("acc.ahorros.mutar"));
}

bool AhorrosCintaController::puedePagarDeudas() const {
    return tieneCapacidad(QStringLiteral("acc.deudas.mutar"));
}

// --- Carga y cambios ---

void AhorrosCintaController::aplicar_(const CintaAhorro& nueva) {
    cinta = nueva;
    const std::optional<QString> sel = grupoSeleccionado.value();
    if (!sel) return;
    for (const GrupoAhorro& g : nueva.grupos)
        if (g.nombreGrupo == *sel) return;
    grupoSeleccionado = std::nullopt;
}

QCoro::Task<> AhorrosCintaController::cargar() {
    QPointer<AhorrosCintaController> yo(this);
    cargando = true;
    try {
        auto espera1 = api_.cinta(idAhorro);
        const CintaAhorro nueva = co_await std::move(espera1);
        if (!yo || !vivo_()) co_return;
        aplicar_(nueva);
        cargando = false;
    } catch (const ErrorHttp& e) {
        if (!yo || !vivo_()) co_return;
        cargando = false;
        AppSnackbar::banner(kTituloAhorros, mensajeUsuarioDesdeDio(e));
    } catch (...) {
        if (yo && vivo_()) cargando = false;
        throw;
    }
}

QCoro::Task<bool> AhorrosCintaController::ejecutar_(std::function<QCoro::Task<CintaAhorro>()> cambio,
                                                    std::optional<QString> ok) {
    CambioCinta<CintaAhorro> c;
    c.dueno = this;
    c.ocupado = &ocupado;
    c.titulo = kTituloAhorros;
    c.aplicar = [this](const CintaAhorro& nueva) { aplicar_(nueva); };
    c.aviso = [](const CintaAhorro& nueva) { return nueva.aviso; };
    return ejecutarCambioCinta<CintaAhorro>(std::move(c), std::move(cambio), std::move(ok));
}

QCoro::Task<> AhorrosCintaController::agregarRenglon() {
    const auto r = parsearRenglonCinta(campoCaptura.texto());
    if (!r || r->monto == 0) {
        AppSnackbar::banner(
            kTituloCinta,
            QStringLiteral("Escribe un monto al inicio, por ejemplo: 500 quincena  o  -200 gasolina"));
        co_return;
    }
    const QString destino = grupoDestinoCapturaAhorro(grupoSeleccionado.value(), gruposCaptura());
    const QString fuente = fuenteCaptura.value();
    QPointer<AhorrosCintaController> yo(this);
    auto espera2 = ejecutar_([this, d = *r, destino, fuente] {
        return api_.agregarRenglon(idAhorro, destino, d.texto, d.concepto, d.monto, fuente);
    });
    const bool hecho = co_await std::move(espera2);
    if (!hecho || !yo || !vivo_()) co_return;
    campoCaptura.ponerTexto(QString());
    Q_EMIT focoCapturaPedido();
}

QCoro::Task<> AhorrosCintaController::operacion_(bool retiro) {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c) co_return;
    if (retiro && c->cuenta.saldo <= kUmbralSaldoCinta) {
        AppSnackbar::banner(kTituloAhorros, QStringLiteral("No hay saldo para retirar"));
        co_return;
    }
    QPointer<AhorrosCintaController> yo(this);
    DialogoOperacionAhorro::Datos datos;
    if (!retiro) {
        auto bolsa = api_.bolsaPersonal();
        datos.disponiblePersonal = co_await std::move(bolsa);
    }
    if (!yo || !vivo_()) co_return;
    datos.retiro = retiro;
    datos.nombre = c->cuenta.nombre;
    datos.saldo = c->cuenta.saldo;
    datos.grupos = gruposCaptura();
    datos.grupoInicial = grupoSeleccionadoCaptura();
    auto espera3 = dialogos.operacion(std::move(datos));
    const std::optional<DatosOperacionAhorro> r = co_await std::move(espera3);
    if (!r || !yo || !vivo_()) co_return;
    const qint64 id = idAhorro;
    const QString operacion = retiro ? QStringLiteral("ahorro-ret") : QStringLiteral("ahorro-dep");
    const QString llave = llaves_.clave(operacion, QString::number(id),
                                        operacion + u'|' + QString::number(id) + u'|' +
                                            QString::number(r->monto, 'f', 2) + u'|' + r->metodoPago + u'|' +
                                            r->fuente + u'|' + r->nombreGrupo.value_or(QString()));
    auto espera4 = ejecutar_(
        [this, id, retiro, d = *r, llave] {
            return llaves_.esperar(llave, api_.operacion(id, retiro, d.monto, d.metodoPago, d.fuente, d.nota,
                                                         d.nombreGrupo, d.comprobante, llave));
        },
        retiro ? QStringLiteral("Retiro registrado") : QStringLiteral(u"Depósito registrado"));
    co_await std::move(espera4);
}

QCoro::Task<> AhorrosCintaController::pagarDeuda() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c || c->cuenta.saldo <= kUmbralSaldoCinta) {
        AppSnackbar::banner(kTituloAhorros, QStringLiteral("No hay saldo para pagar"));
        co_return;
    }
    QPointer<AhorrosCintaController> yo(this);
    QList<TitularCxp> titulares;
    try {
        auto espera5 = buscar<ApiCuentasCxpService>().resumen();
        const ResumenCxp resumen = co_await std::move(espera5);
        for (const TitularCxp& t : resumen.titulares)
            if (t.saldo > kUmbralSaldoCinta) titulares << t;
    } catch (const ErrorHttp& e) {
        if (yo && vivo_()) AppSnackbar::banner(kTituloAhorros, mensajeUsuarioDesdeDio(e));
        co_return;
    }
    if (!yo || !vivo_()) co_return;
    if (titulares.isEmpty()) {
        AppSnackbar::banner(kTituloAhorros, QStringLiteral("No tienes deudas pendientes"));
        co_return;
    }
    QList<OpcionTitular> opciones;
    for (int i = 0; i < titulares.size(); ++i) {
        const TitularCxp& t = titulares[i];
        opciones << OpcionTitular{
            i, t.nombre,
            (t.tipo == TipoTitularCxp::proveedor ? QStringLiteral("Proveedor") : QStringLiteral("Otro")) +
                QStringLiteral(u" · debes ") + formatoMoneda(t.saldo)};
    }
    auto espera6 = dialogos.elegirTitular(QStringLiteral(u"¿Qué deuda pagas?"), std::move(opciones));
    const std::optional<qint64> elegido = co_await std::move(espera6);
    if (!elegido || *elegido < 0 || *elegido >= titulares.size() || !yo || !vivo_()) co_return;
    const TitularCxp titular = titulares[int(*elegido)];
    auto espera7 = dialogos.pagarDeuda(c->cuenta.nombre, titular, c->cuenta.saldo);
    const std::optional<DatosPagoDeudaAhorro> r = co_await std::move(espera7);
    if (!r || !yo || !vivo_()) co_return;
    const qint64 id = idAhorro;
    const QString llave = llaves_.clave(QStringLiteral("ahorro-cxp"), QString::number(id) + titular.clave(),
                                        QStringLiteral("ahorro-cxp|%1|").arg(id) + titular.clave() + u'|' +
                                            QString::number(r->monto, 'f', 2));
    auto espera8 = ejecutar_(
        [this, id, titular, d = *r, llave] {
            return llaves_.esperar(llave, api_.pagarDeuda(id, TipoTitularCxpApi::ruta(titular.tipo),
                                                          titular.idTitular, d.monto, d.nota, llave));
        },
        QStringLiteral("Pago registrado en Deudas"));
    co_await std::move(espera8);
}

QCoro::Task<> AhorrosCintaController::rendimiento() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c) co_return;
    QPointer<AhorrosCintaController> yo(this);
    auto espera9 = dialogos.rendimiento(c->cuenta.nombre);
    const std::optional<DatosRendimientoAhorro> r = co_await std::move(espera9);
    if (!r || !yo || !vivo_()) co_return;
    const qint64 id = idAhorro;
    const QString llave =
        llaves_.clave(QStringLiteral("ahorro-rend"), QString::number(id),
                      QStringLiteral("ahorro-rend|%1|").arg(id) + QString::number(r->monto, 'f', 2));
    auto espera10 = ejecutar_(
        [this, id, d = *r, llave] {
            return llaves_.esperar(llave, api_.rendimiento(id, d.monto, d.nota, d.comprobante, llave));
        },
        QStringLiteral("Rendimiento registrado"));
    co_await std::move(espera10);
}

QCoro::Task<> AhorrosCintaController::transferir() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c || c->cuenta.saldo <= kUmbralSaldoCinta) {
        AppSnackbar::banner(kTituloAhorros, QStringLiteral("No hay saldo para transferir"));
        co_return;
    }
    QPointer<AhorrosCintaController> yo(this);
    QList<QPair<qint64, QString>> destinos;
    try {
        auto espera11 = api_.resumen();
        const ResumenAhorro resumen = co_await std::move(espera11);
        for (const CuentaAhorro& cuenta : resumen.cuentas)
            if (cuenta.idAhorro != c->cuenta.idAhorro) destinos.append({cuenta.idAhorro, cuenta.nombre});
    } catch (const ErrorHttp& e) {
        if (yo && vivo_()) AppSnackbar::banner(kTituloAhorros, mensajeUsuarioDesdeDio(e));
        co_return;
    }
    if (!yo || !vivo_()) co_return;
    if (destinos.isEmpty()) {
        AppSnackbar::banner(kTituloAhorros, QStringLiteral("Crea otro ahorro para poder transferir"));
        co_return;
    }
    auto espera12 = dialogos.transferir(std::move(destinos), c->cuenta.nombre, c->cuenta.saldo);
    const std::optional<DatosTransferenciaAhorro> r = co_await std::move(espera12);
    if (!r || !yo || !vivo_()) co_return;
    const qint64 id = idAhorro;
    const QString llave = llaves_.clave(QStringLiteral("ahorro-trf"), QString::number(id),
                                        QStringLiteral("ahorro-trf|%1|%2|").arg(id).arg(r->idAhorroDestino) +
                                            QString::number(r->monto, 'f', 2));
    auto espera13 = ejecutar_(
        [this, id, d = *r, llave] {
            return llaves_.esperar(llave, api_.transferir(id, d.idAhorroDestino, d.monto, d.nota, llave));
        },
        QStringLiteral("Transferencia registrada"));
    co_await std::move(espera13);
}

QCoro::Task<> AhorrosCintaController::nuevoSubgrupo() {
    QPointer<AhorrosCintaController> yo(this);
    PedidoTextoCinta p;
    p.titulo = QStringLiteral("Nuevo subgrupo");
    p.pista = QStringLiteral("Ej. Quincenas, Tandas, Aguinaldo");
    p.aceptar = QStringLiteral("Crear");
    auto espera14 = preguntas.texto(std::move(p));
    const std::optional<RespuestaTextoCinta> r = co_await std::move(espera14);
    if (!r || !yo || !vivo_()) co_return;
    const QString nombre = r->texto.trimmed();
    if (nombre.isEmpty()) co_return;
    auto espera15 = ejecutar_([this, nombre] { return api_.crearGrupo(idAhorro, nombre); });
    const bool hecho = co_await std::move(espera15);
    if (!hecho || !yo || !vivo_()) co_return;
    for (const GrupoAhorro& g : grupos()) {
        if (g.nombreGrupo.compare(nombre, Qt::CaseInsensitive) == 0) {
            grupoSeleccionado = g.nombreGrupo;
            break;
        }
    }
}

QCoro::Task<> AhorrosCintaController::renombrarGrupo(GrupoAhorro grupo) {
    QPointer<AhorrosCintaController> yo(this);
    PedidoTextoCinta p;
    p.titulo = QStringLiteral("Renombrar subgrupo");
    p.inicial = grupo.nombreGrupo;
    p.aceptar = QStringLiteral("Guardar");
    auto espera16 = preguntas.texto(std::move(p));
    const std::optional<RespuestaTextoCinta> r = co_await std::move(espera16);
    if (!r || !yo || !vivo_()) co_return;
    const QString nombre = r->texto.trimmed();
    if (nombre.isEmpty() || nombre == grupo.nombreGrupo) co_return;
    // La respuesta ya no trae el nombre viejo: se ve antes si era el elegido.
    const bool eraElegido = grupoSeleccionado.value() == std::optional<QString>(grupo.nombreGrupo);
    const qint64 idGrupo = grupo.idGrupo;
    auto espera17 = ejecutar_([this, idGrupo, nombre] { return api_.renombrarGrupo(idGrupo, nombre); });
    const bool hecho = co_await std::move(espera17);
    if (!hecho || !yo || !vivo_()) co_return;
    if (eraElegido) grupoSeleccionado = nombre;
}

QCoro::Task<> AhorrosCintaController::editarRenglon(RenglonAhorro renglon) {
    QPointer<AhorrosCintaController> yo(this);
    PedidoTextoCinta p;
    p.titulo = QStringLiteral(u"Editar renglón");
    p.inicial = textoInicialEdicionCinta(renglon.textoCaptura, renglon.monto);
    p.aceptar = QStringLiteral("Guardar");
    p.ayuda = QStringLiteral("Monto primero, luego la nota");
    p.fuente = renglon.fuente.value_or(QStringLiteral("CAJA"));
    auto espera18 = preguntas.texto(std::move(p));
    const std::optional<RespuestaTextoCinta> r = co_await std::move(espera18);
    if (!r || !yo || !vivo_()) co_return;
    const auto leido = parsearRenglonCinta(r->texto);
    if (!leido || leido->monto == 0) {
        AppSnackbar::banner(kTituloCinta, QStringLiteral(u"El renglón debe empezar con un monto"));
        co_return;
    }
    const qint64 idMov = renglon.idMovimiento;
    const QString fuente = r->fuente;
    auto espera19 = ejecutar_([this, idMov, l = *leido, fuente] {
        return api_.editarRenglon(idMov, l.texto, l.concepto, l.monto, fuente);
    });
    co_await std::move(espera19);
}

QCoro::Task<> AhorrosCintaController::quitarRenglon(RenglonAhorro renglon) {
    QPointer<AhorrosCintaController> yo(this);
    const QString nombre = renglon.concepto.isEmpty() ? renglon.textoCaptura : renglon.concepto;
    auto espera20 =
        preguntas.confirmar(QStringLiteral(u"Quitar renglón"),
                            QStringLiteral(u"¿Quitar «") + nombre + QStringLiteral(u"» de la cinta?"));
    const bool si = co_await std::move(espera20);
    if (!si || !yo || !vivo_()) co_return;
    const qint64 idMov = renglon.idMovimiento;
    auto espera21 =
        ejecutar_([this, idMov] { return api_.quitarRenglon(idMov); }, QStringLiteral(u"Renglón quitado"));
    co_await std::move(espera21);
}

QCoro::Task<> AhorrosCintaController::anularOperacion(RenglonAhorro renglon) {
    if (!renglon.idOperacion) co_return;
    QString extra;
    if (renglon.origen == QStringLiteral("TRANSFERENCIA"))
        extra = QStringLiteral(u" También se revierte en el otro ahorro.");
    else if (renglon.origen == QStringLiteral("PAGO_DEUDA"))
        extra = QStringLiteral(u" El abono en Deudas también se anula.");
    QPointer<AhorrosCintaController> yo(this);
    auto espera22 =
        preguntas.confirmar(QStringLiteral("Anular ") + renglon.etiquetaOrigen().toLower(),
                            QStringLiteral("El movimiento de ") + formatoMoneda(std::fabs(renglon.monto)) +
                                QStringLiteral(" se revierte.") + extra + QStringLiteral(u" ¿Continuar?"));
    const bool si = co_await std::move(espera22);
    if (!si || !yo || !vivo_()) co_return;
    const qint64 idOp = *renglon.idOperacion;
    auto espera23 =
        ejecutar_([this, idOp] { return api_.anularOperacion(idOp); }, QStringLiteral("Movimiento anulado"));
    co_await std::move(espera23);
}

void AhorrosCintaController::abrirComprobante(const ComprobanteCxp& comprobante) {
    abrirComprobanteCinta(comprobante, QStringLiteral("ahorros"));
}

QCoro::Task<> AhorrosCintaController::editarCuenta() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c) co_return;
    QPointer<AhorrosCintaController> yo(this);
    auto espera24 = dialogos.cuenta(c->cuenta);
    const std::optional<Json> datos = co_await std::move(espera24);
    if (!datos || !yo || !vivo_()) co_return;
    const qint64 id = idAhorro;
    auto espera25 = ejecutar_([this, id, d = *datos] { return api_.actualizarCuenta(id, d); },
                              QStringLiteral("Ahorro actualizado"));
    co_await std::move(espera25);
}

QCoro::Task<> AhorrosCintaController::eliminarCuenta() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c) co_return;
    if (std::fabs(c->cuenta.saldo) > kUmbralSaldoCinta) {
        AppSnackbar::banner(kTituloAhorros,
                            QStringLiteral("Retira o transfiere el saldo antes de eliminar el ahorro"));
        co_return;
    }
    QPointer<AhorrosCintaController> yo(this);
    auto espera26 = preguntas.confirmar(QStringLiteral("Eliminar ahorro"),
                                        QStringLiteral(u"¿Eliminar «") + c->cuenta.nombre +
                                            QStringLiteral(u"»? El historial se conserva."));
    const bool si = co_await std::move(espera26);
    if (!si || !yo || !vivo_()) co_return;
    try {
        auto espera27 = api_.ocultarCuenta(idAhorro);
        co_await std::move(espera27);
    } catch (const ErrorHttp& e) {
        if (yo && vivo_()) AppSnackbar::banner(kTituloAhorros, mensajeUsuarioDesdeDio(e));
        co_return;
    }
    AppSnackbar::banner(kTituloAhorros, QStringLiteral("Ahorro eliminado"));
    if (yo && vivo_()) regresar();
}

void AhorrosCintaController::copiar() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c) return;
    QGuiApplication::clipboard()->setText(c->comoTexto());
    AppSnackbar::banner(kTituloCinta, QStringLiteral("Copiada al portapapeles"));
}

QCoro::Task<> AhorrosCintaController::compartirWhatsApp() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c) co_return;
    auto espera28 = dialogos.whatsApp(c->comoTexto());
    co_await std::move(espera28);
}

QCoro::Task<> AhorrosCintaController::pdfEstado() {
    const std::optional<CintaAhorro> c = cinta.value();
    if (!c) co_return;
    try {
        auto espera29 = dialogos.pdf(*c);
        co_await std::move(espera29);
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        qDebug().noquote() << QStringLiteral(u"ahorros: pdf estado falló: ") + texto;
        AppSnackbar::banner(kTituloAhorros, QStringLiteral("No se pudo generar el PDF: ") + texto);
    }
}

void AhorrosCintaController::regresar() {
    AppNav::OpcionesFallback op;
    op.fallbackRoute = QStringLiteral("/ahorros");
    AppNav::popRouteOrFallback(op);
}

} // namespace nuvra
