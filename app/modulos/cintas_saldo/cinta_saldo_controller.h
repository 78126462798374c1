#pragma once

#include "core/navigation/app_nav.h"
#include "core/ui/avisar_fallo.h"
#include "marco/controlador.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "marco/resultado.h"
#include "marco/sesion_usuario.h"
#include "marco/texto_editable.h"
#include "models/ahorro.h"
#include "modulos/ahorros/cinta/cinta_ahorro_comun.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"
#include "services/capacidades_service.h"
#include "services/empresa_contexto_service.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// El controlador de una cinta de saldo (la de un ahorro o la de una deuda): la carga, el único
// camino de los cambios, los subgrupos, la captura y la edición de renglones, copiar, el PDF y
// el regreso. Lo propio de cada cinta (su servicio, sus subgrupos de sistema, sus operaciones)
// queda en su controlador.
namespace nuvra {

// Lo que distingue a cada cinta dentro de lo compartido.
struct RasgosCintaSaldo {
    // El encabezado de los avisos: "Ahorros" o "Deudas".
    QString titulo;
    // "ahorros" o "deudas": el prefijo de las líneas de depuración de los comprobantes.
    QString modulo;
    // La capacidad que deja cambiar la cinta.
    QString capacidadMutar;
    // A dónde vuelve "regresar" cuando no hay pantalla anterior.
    QString rutaRegreso;
    // El ejemplo del diálogo de un subgrupo nuevo.
    QString pistaSubgrupo;
    // El aviso de una captura que no empieza con un monto.
    QString ejemploCaptura;
    // La línea de depuración de un PDF fallido, antes del error.
    QString fallaPdf;
};

struct OpcionesCintaSaldo {
    // Los argumentos de la ruta; sin valor, los de la ruta de arriba del navegador.
    std::optional<QVariant> argumentos{};
    bool cargarAlIniciar = true;
};

inline const QString kTituloCintaSaldo = QStringLiteral("Cinta");

// La parte que no depende del tipo de cinta: lo observable de la pantalla y las acciones que
// solo necesitan los rasgos.
class CintaSaldoControllerBase : public Controlador {
    Q_OBJECT
public:
    QProperty<bool> cargando{false};
    QProperty<bool> ocupado{false};
    QProperty<std::optional<QString>> grupoSeleccionado;
    TextoEditable campoCaptura;

    PreguntasCinta preguntas;

    bool puedeMutar() const { return CapacidadesService::permite(rasgos_.capacidadMutar); }
    void abrirComprobante(const ComprobanteCxp& comprobante) {
        abrirComprobanteCinta(comprobante, rasgos_.modulo);
    }
    void regresar() {
        AppNav::OpcionesFallback op;
        op.fallbackRoute = rasgos_.rutaRegreso;
        AppNav::popRouteOrFallback(op);
    }

Q_SIGNALS:
    // El campo de captura vuelve a tomar el foco (tras un renglón agregado).
    void focoCapturaPedido();

protected:
    CintaSaldoControllerBase(RasgosCintaSaldo rasgos, OpcionesCintaSaldo opciones)
        : preguntas(PreguntasCinta::reales())
        , rasgos_(std::move(rasgos))
        , opciones_(std::move(opciones)) {}

    // Los argumentos de la ruta como mapa: los de las opciones o, sin ellos, los del navegador.
    QVariantMap argumentosRuta_() const {
        QVariant argumentos;
        if (opciones_.argumentos) {
            argumentos = *opciones_.argumentos;
        } else if (auto* nav = Navegador::actual()) {
            argumentos = nav->argumentos();
        }
        return mapaArgumentosCinta(argumentos);
    }
    void copiarTexto_(const QString& texto) {
        QGuiApplication::clipboard()->setText(texto);
        AppSnackbar::banner(kTituloCintaSaldo, QStringLiteral("Copiada al portapapeles"));
    }
    // Una petición fallida con su frase para el usuario; cualquier otra falla, con su texto.
    ComoAvisarFallo comoAvisarFalloCinta_() const {
        return {.titulo = rasgos_.titulo, .texto = TextoDeFallo::usuario, .textoPropio = true};
    }

    const RasgosCintaSaldo rasgos_;
    const OpcionesCintaSaldo opciones_;
};

// Lo compartido sobre el tipo de la cinta (`CintaAhorro` o `CintaCxp`) y su controlador
// concreto `Propio`, el que se busca en el registro al cambiar de empresa.
template <class Propio, class Cinta> class CintaSaldoController : public CintaSaldoControllerBase {
public:
    using Grupo = typename decltype(Cinta::grupos)::value_type;
    using Renglon = typename decltype(Grupo::renglones)::value_type;

    QProperty<std::optional<Cinta>> cinta;

    void onInit() override;
    void onClose() override;

    QList<Grupo> grupos() const;
    // Todos los subgrupos, o solo el elegido.
    QList<Grupo> gruposVisibles() const;

    QCoro::Task<> cargar();
    QCoro::Task<> agregarRenglon();
    QCoro::Task<> nuevoSubgrupo();
    QCoro::Task<> renombrarGrupo(Grupo grupo);
    QCoro::Task<> editarRenglon(Renglon renglon);
    void copiar();

protected:
    // Un cambio que contesta con la cinta entera.
    using Cambio = std::function<QCoro::Task<Cinta>()>;

    CintaSaldoController(RasgosCintaSaldo rasgos, OpcionesCintaSaldo opciones)
        : CintaSaldoControllerBase(std::move(rasgos), std::move(opciones)) {}

    // Lee de los argumentos de la ruta a quién pertenece la cinta; verdadero si hay a quién.
    virtual bool leerRuta_(const QVariantMap& argumentos) = 0;
    // Al iniciar: cada cinta se pone como su paso del cambio de empresa con `ponerPaso`.
    virtual void ponerPasoEmpresa_() = 0;
    // La recarga de la cinta como el paso `paso` del cambio de empresa, hasta cerrar.
    void ponerPaso(PasoEmpresa paso) {
        paso_ = paso;
        if (auto* empresa = buscarSiExiste<EmpresaContextoService>()) empresa->ponerPaso(paso, recargaPorEmpresa_());
    }
    virtual QCoro::Task<Cinta> pedirCinta_() = 0;
    // Los cambios de cada servicio; se arman al pedirse, con los valores de ese momento.
    virtual Cambio cambioAgregarRenglon_(const ResultadoCapturaCinta& leido) = 0;
    virtual Cambio cambioCrearGrupo_(const QString& nombre) = 0;
    virtual Cambio cambioRenombrarGrupo_(const Grupo& grupo, const QString& nombre) = 0;
    virtual Cambio cambioEditarRenglon_(qint64 idMovimiento, const ResultadoCapturaCinta& leido,
                                        const QString& fuente) = 0;
    virtual Cambio cambioQuitarRenglon_(qint64 idMovimiento) = 0;
    // Con valor, la edición de un renglón ofrece las fuentes con esa elegida.
    virtual std::optional<QString> fuenteEdicion_(const Renglon&) const { return std::nullopt; }
    // El aviso que trae la respuesta de un cambio; sin él se muestra el texto de éxito.
    virtual std::optional<QString> avisoCambio_(const Cinta&) const { return std::nullopt; }

    // Al cambiar de empresa vuelve a cargar la cinta del controlador registrado en ese momento.
    static EmpresaContextoService::Paso recargaPorEmpresa_() {
        return [](qint64) -> QCoro::Task<> {
            auto* c = buscarSiExiste<Propio>();
            if (!c) co_return;
            auto espera = c->cargar();
            co_await std::move(espera);
        };
    }

    // El único camino de los cambios de la cinta: con otro en curso no manda nada y da falso;
    // si no, marca `ocupado`, manda, aplica la cinta que contesta el servidor y muestra el
    // aviso de la respuesta o, sin él, `ok`. Una petición fallida muestra su frase y deja la
    // cinta como estaba. Cualquier otra falla sigue su camino después de soltar `ocupado`.
    QCoro::Task<bool> ejecutar_(Cambio cambio, std::optional<QString> ok = {});
    // Con otro cambio en curso lo dice y da verdadero: un diálogo que guarda antes de cerrarse
    // no se queda sin respuesta.
    bool ocupadoDice_() {
        if (!ocupado.value()) return false;
        AppSnackbar::banner(rasgos_.titulo, QStringLiteral("Espera a que termine el cambio en curso"));
        return true;
    }
    // Pregunta y quita el renglón de la cinta.
    QCoro::Task<> quitarRenglonConfirmado_(Renglon renglon);
    // Genera el PDF de la cinta con `generar`; una falla se avisa.
    QCoro::Task<> generarPdf_(std::function<QCoro::Task<>(Cinta)> generar);

private:
    void aplicar_(const Cinta& nueva);

    std::optional<PasoEmpresa> paso_;
};

template <class Propio, class Cinta> void CintaSaldoController<Propio, Cinta>::onInit() {
    Controlador::onInit();
    const bool conTitular = leerRuta_(argumentosRuta_());
    ponerPasoEmpresa_();
    if (opciones_.cargarAlIniciar && conTitular) lanzar(cargar(), rasgos_.titulo);
}

template <class Propio, class Cinta> void CintaSaldoController<Propio, Cinta>::onClose() {
    campoCaptura.ponerTexto(QString());
    if (auto* empresa = buscarSiExiste<EmpresaContextoService>(); empresa && paso_) empresa->quitarPaso(*paso_);
}

template <class Propio, class Cinta>
QList<typename CintaSaldoController<Propio, Cinta>::Grupo>
CintaSaldoController<Propio, Cinta>::grupos() const {
    const auto& c = cinta.value();
    return c ? c->grupos : QList<Grupo>();
}

template <class Propio, class Cinta>
QList<typename CintaSaldoController<Propio, Cinta>::Grupo>
CintaSaldoController<Propio, Cinta>::gruposVisibles() const {
    const std::optional<QString> sel = grupoSeleccionado.value();
    if (!sel) return grupos();
    QList<Grupo> salida;
    for (const Grupo& g : grupos())
        if (g.nombreGrupo == *sel) salida << g;
    return salida;
}

template <class Propio, class Cinta> void CintaSaldoController<Propio, Cinta>::aplicar_(const Cinta& nueva) {
    cinta = nueva;
    const std::optional<QString> sel = grupoSeleccionado.value();
    if (!sel) return;
    for (const Grupo& g : nueva.grupos)
        if (g.nombreGrupo == *sel) return;
    grupoSeleccionado = std::nullopt;
}

template <class Propio, class Cinta> QCoro::Task<> CintaSaldoController<Propio, Cinta>::cargar() {
    cargando = true;
    const auto leida = co_await intentar(pedirCinta_());
    if (leida)
        aplicar_(*leida);
    else
        avisarFallo(leida, comoAvisarFalloCinta_());
    cargando = false;
}

template <class Propio, class Cinta>
QCoro::Task<bool> CintaSaldoController<Propio, Cinta>::ejecutar_(Cambio cambio, std::optional<QString> ok) {
    if (ocupado.value()) co_return false;
    BanderaOcupado ocupadoAhora(ocupado);
    // El cambio es de la sesión: si la cinta se cierra mientras espera, sigue hasta el
    // servidor y el shell dice cómo terminó.
    TrabajoComprometido::SinPantalla<Cinta> sinPantalla;
    sinPantalla.hecho = [titulo = rasgos_.titulo, ok](const Cinta&) {
        if (ok && !ok->trimmed().isEmpty()) AppSnackbar::banner(titulo, *ok);
    };
    sinPantalla.guardado = [titulo = rasgos_.titulo](const OperacionGuardadaOffline& pendiente) {
        AppSnackbar::banner(titulo, pendiente.mensaje());
    };
    sinPantalla.fallo = [titulo = rasgos_.titulo](std::exception_ptr fallo) {
        // Solo una petición fallida tiene algo que decir sin la pantalla.
        if (falloDe<ErrorHttp>(fallo)) avisarFallo(fallo, {.titulo = titulo, .texto = TextoDeFallo::usuario});
    };
    auto envio = SesionUsuario::actual()->comprometer<Cinta>(
        QStringLiteral("Cinta.cambio"), std::move(cambio), std::move(sinPantalla));
    const auto hecho = co_await intentar(envio);
    if (const auto* pendiente = hecho.guardado()) {
        // Salió y no hubo respuesta: se manda otra vez con su clave al volver la conexión.
        AppSnackbar::banner(rasgos_.titulo, pendiente->mensaje());
        co_return true;
    }
    if (!hecho) {
        avisarFallo(hecho, comoAvisarFalloCinta_());
        co_return false;
    }
    const Cinta& nueva = *hecho;
    aplicar_(nueva);
    std::optional<QString> texto = avisoCambio_(nueva);
    if (!texto || texto->trimmed().isEmpty()) texto = ok;
    if (texto) AppSnackbar::banner(rasgos_.titulo, *texto);
    co_return true;
}

template <class Propio, class Cinta> QCoro::Task<> CintaSaldoController<Propio, Cinta>::agregarRenglon() {
    const auto r = parsearRenglonCinta(campoCaptura.texto());
    if (!r || r->monto == 0) {
        AppSnackbar::banner(kTituloCintaSaldo, rasgos_.ejemploCaptura);
        co_return;
    }
    auto envio = ejecutar_(cambioAgregarRenglon_(*r));
    if (!co_await std::move(envio)) co_return;
    campoCaptura.ponerTexto(QString());
    Q_EMIT focoCapturaPedido();
}

template <class Propio, class Cinta> QCoro::Task<> CintaSaldoController<Propio, Cinta>::nuevoSubgrupo() {
    PedidoTextoCinta p;
    p.titulo = QStringLiteral("Nuevo subgrupo");
    p.pista = rasgos_.pistaSubgrupo;
    p.aceptar = QStringLiteral("Crear");
    auto pregunta = preguntas.texto(std::move(p));
    const std::optional<RespuestaTextoCinta> r = co_await std::move(pregunta);
    if (!r) co_return;
    const QString nombre = r->texto.trimmed();
    if (nombre.isEmpty()) co_return;
    auto envio = ejecutar_(cambioCrearGrupo_(nombre));
    if (!co_await std::move(envio)) co_return;
    for (const Grupo& g : grupos()) {
        if (g.nombreGrupo.compare(nombre, Qt::CaseInsensitive) == 0) {
            grupoSeleccionado = g.nombreGrupo;
            break;
        }
    }
}

template <class Propio, class Cinta>
QCoro::Task<> CintaSaldoController<Propio, Cinta>::renombrarGrupo(Grupo grupo) {
    PedidoTextoCinta p;
    p.titulo = QStringLiteral("Renombrar subgrupo");
    p.inicial = grupo.nombreGrupo;
    p.aceptar = QStringLiteral("Guardar");
    auto pregunta = preguntas.texto(std::move(p));
    const std::optional<RespuestaTextoCinta> r = co_await std::move(pregunta);
    if (!r) co_return;
    const QString nombre = r->texto.trimmed();
    if (nombre.isEmpty() || nombre == grupo.nombreGrupo) co_return;
    // La respuesta ya no trae el nombre viejo: se ve antes si era el elegido.
    const bool eraElegido = grupoSeleccionado.value() == std::optional<QString>(grupo.nombreGrupo);
    auto envio = ejecutar_(cambioRenombrarGrupo_(grupo, nombre));
    if (!co_await std::move(envio)) co_return;
    if (eraElegido) grupoSeleccionado = nombre;
}

template <class Propio, class Cinta>
QCoro::Task<> CintaSaldoController<Propio, Cinta>::editarRenglon(Renglon renglon) {
    PedidoTextoCinta p;
    p.titulo = QStringLiteral(u"Editar renglón");
    p.inicial = textoInicialEdicionCinta(renglon.textoCaptura, renglon.monto);
    p.aceptar = QStringLiteral("Guardar");
    p.ayuda = QStringLiteral("Monto primero, luego la nota");
    p.fuente = fuenteEdicion_(renglon);
    auto pregunta = preguntas.texto(std::move(p));
    const std::optional<RespuestaTextoCinta> r = co_await std::move(pregunta);
    if (!r) co_return;
    const auto leido = parsearRenglonCinta(r->texto);
    if (!leido || leido->monto == 0) {
        AppSnackbar::banner(kTituloCintaSaldo, QStringLiteral(u"El renglón debe empezar con un monto"));
        co_return;
    }
    auto envio = ejecutar_(cambioEditarRenglon_(renglon.idMovimiento, *leido, r->fuente));
    // ejecutar_ ya dice cómo terminó.
    co_await std::move(envio);
}

template <class Propio, class Cinta>
QCoro::Task<> CintaSaldoController<Propio, Cinta>::quitarRenglonConfirmado_(Renglon renglon) {
    const QString nombre = renglon.concepto.isEmpty() ? renglon.textoCaptura : renglon.concepto;
    auto pregunta = preguntas.confirmar(
        QStringLiteral(u"Quitar renglón"), QStringLiteral(u"¿Quitar «") + nombre + QStringLiteral(u"» de la cinta?"));
    const bool si = co_await std::move(pregunta);
    if (!si) co_return;
    auto envio = ejecutar_(cambioQuitarRenglon_(renglon.idMovimiento), QStringLiteral(u"Renglón quitado"));
    // ejecutar_ ya dice cómo terminó.
    co_await std::move(envio);
}

template <class Propio, class Cinta> void CintaSaldoController<Propio, Cinta>::copiar() {
    const std::optional<Cinta> c = cinta.value();
    if (!c) return;
    copiarTexto_(c->comoTexto());
}

template <class Propio, class Cinta>
QCoro::Task<> CintaSaldoController<Propio, Cinta>::generarPdf_(std::function<QCoro::Task<>(Cinta)> generar) {
    const std::optional<Cinta> c = cinta.value();
    if (!c) co_return;
    const auto hecho = co_await intentar(generar(*c));
    if (!hecho) avisarFallaPdfSaldos(hecho.fallo(), rasgos_.titulo, rasgos_.fallaPdf);
}

} // namespace nuvra
