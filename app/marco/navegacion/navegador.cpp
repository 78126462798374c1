/*
 * Keeps a stack of open routes in step with the pages of a widget stack. Every way of opening a
 * route goes through abrir, which resolves the guards, closes the routes being replaced, runs the
 * link and builds the screen. Every way of closing one goes through quitar, which cancels what the
 * page awaits, removes its scope from the registry and wakes whoever waits for the result. While a
 * screen is being built, construyendo_ stands in for the top of the stack, so the queries about
 * the current route already answer for the new one.
 */
#include "marco/navegacion/navegador.h"

#include "marco/alcance.h"

#include "marco/errores_globales.h"
#include "marco/navegacion/ruta.h"
#include "marco/reactivo.h"
#include "marco/registro.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace nuvra {

namespace {

// Returns a reference, so the same function serves to read the pointer and to assign it.
Navegador*& navegadorActual() {
    static Navegador* n = nullptr;
    return n;
}

// Null entries are skipped. The sort is stable so that ties keep the list order: priorities 5,
// none, -1, 0 run as -1, none, 0, 5.
std::vector<const GuardiaRuta*> guardiasEnOrden(const PaginaRuta& pagina) {
    std::vector<const GuardiaRuta*> g;
    g.reserve(pagina.guardias.size());
    for (const auto& guardia : pagina.guardias) {
        if (guardia) g.push_back(guardia.get());
    }
    std::stable_sort(g.begin(), g.end(), [](const GuardiaRuta* a, const GuardiaRuta* b) {
        return a->prioridad().value_or(0) < b->prioridad().value_or(0);
    });
    return g;
}

} // namespace

// The table is held by reference and must outlive the navigator, without changing while a resolved
// destination points into it.
Navegador::Navegador(QStackedWidget& pila, const std::vector<PaginaRuta>& tabla, QObject* parent)
    : QObject(parent)
    , pila_(&pila)
    , tabla_(tabla) {
    navegadorActual() = this;
}

Navegador::~Navegador() {
    // A navigator created later may already have taken the place; in that case it keeps it.
    if (navegadorActual() == this) navegadorActual() = nullptr;
    // Lo que registraron las rutas abiertas se va con ellas; quien esperaba un resultado
    // deja de esperar.
    while (!rutas_.empty()) {
        // The route leaves the stack before quitar runs, so code that quitar wakes up no longer
        // sees it as open.
        RutaAbierta r = std::move(rutas_.back());
        rutas_.pop_back();
        quitar(r, {});
    }
}

Navegador* Navegador::actual() {
    return navegadorActual();
}

std::optional<DestinoRuta> Navegador::resolver(const std::vector<PaginaRuta>& tabla, QString rutaPedida,
                                               QVariant argumentos, QString* motivo) {
    // The first lap evaluates the requested route, so 16 redirections are accepted and the 17th
    // ends in the error below. This is what stops two guards that redirect to each other.
    for (int vuelta = 0; vuelta <= maximoRedirecciones; ++vuelta) {
        const QString nombre = ruta::nombreSinConsulta(rutaPedida);
        const auto entrada =
            std::find_if(tabla.begin(), tabla.end(), [&](const PaginaRuta& p) { return p.nombre == nombre; });
        if (entrada == tabla.end()) {
            if (motivo) *motivo = QStringLiteral("Ruta desconocida: ") + rutaPedida;
            return std::nullopt;
        }
        bool redirigida = false;
        for (const GuardiaRuta* guardia : guardiasEnOrden(*entrada)) {
            if (auto r = guardia->redirect(rutaPedida)) {
                rutaPedida = r->ruta;
                argumentos = r->argumentos;
                redirigida = true;
                // The remaining guards of the old entry are not asked; the next lap starts over
                // with the guards of the new one.
                break;
            }
        }
        if (!redirigida) return DestinoRuta{&*entrada, rutaPedida, argumentos};
    }
    if (motivo) *motivo = QStringLiteral("Las redirecciones no terminan en: ") + rutaPedida;
    return std::nullopt;
}

bool Navegador::irA(const QString& ruta, const QVariant& argumentos) {
    return abrir(ruta, argumentos, Modo::encima) != nullptr;
}

// The parameters are taken by value because the coroutine may outlive the caller's strings. The
// local shared pointer keeps the state alive after the route and the navigator are gone.
QCoro::Task<QVariant> Navegador::irAYEsperar(QString ruta, QVariant argumentos) {
    const std::shared_ptr<EstadoResultadoRuta> espera = abrir(ruta, argumentos, Modo::encima);
    if (!espera) co_return QVariant();
    // A route closed before abrir returned has already emitted its signal; waiting for it then
    // would not end.
    if (!espera->cerrada) co_await qCoro(espera.get(), &EstadoResultadoRuta::listo);
    co_return espera->resultado;
}

bool Navegador::reemplazarCon(const QString& ruta, const QVariant& argumentos) {
    return abrir(ruta, argumentos, Modo::reemplazar) != nullptr;
}

bool Navegador::reemplazarTodoCon(const QString& ruta, const QVariant& argumentos) {
    return abrir(ruta, argumentos, Modo::reemplazarTodo) != nullptr;
}

std::shared_ptr<EstadoResultadoRuta> Navegador::abrir(const QString& rutaPedida, const QVariant& argumentos,
                                                      Modo modo) {
    if (!pila_) return nullptr;
    // Read before anything is closed, since the change notice needs the route that was on top at
    // the start.
    const QString anterior = rutaActual();
    // The comparison includes the query: with "/a?x=1" on top, asking for "/a?x=2" does open
    // another page.
    if (modo == Modo::encima && !rutas_.empty() && rutaPedida == anterior) return nullptr;

    std::optional<DestinoRuta> destino;
    QString motivo;
    try {
        destino = resolver(tabla_, rutaPedida, argumentos, &motivo);
    } catch (...) {
        // Un guardia que falla no deja entrar.
        reportarExcepcionUi(std::current_exception(), QStringLiteral("Guardias de ") + rutaPedida);
        return nullptr;
    }
    if (!destino) {
        avisar(motivo);
        return nullptr;
    }
    // Up to the check below nothing has been closed, so a rejected request leaves the stack as it
    // was. A failure while building comes later, when the replaced routes are already gone.
    const PaginaRuta& pagina = *destino->pagina;
    if (!pagina.tienePantalla()) {
        avisar(QStringLiteral("La ruta %1 aún no tiene pantalla; no se abre nada").arg(destino->ruta));
        return nullptr;
    }

    // Las rutas que se van, antes de correr el enlace nuevo: así sus controladores se
    // cierran y el enlace crea los suyos de nuevo en lugar de heredar los que se van.
    const size_t quedan = modo == Modo::encima       ? rutas_.size()
                          : modo == Modo::reemplazar ? (rutas_.empty() ? 0 : rutas_.size() - 1)
                                                     : 0;
    // With three routes open, three stay for encima, two for reemplazar and none for
    // reemplazarTodo.
    while (rutas_.size() > quedan) {
        RutaAbierta r = std::move(rutas_.back());
        rutas_.pop_back();
        quitar(r, {});
    }

    RutaAbierta nueva;
    nueva.id = siguienteId_++;
    nueva.nombre = pagina.nombre;
    nueva.ruta = destino->ruta;
    nueva.argumentos = destino->argumentos;
    nueva.parametros = ruta::parametrosDeConsulta(destino->ruta);
    // The id makes the scope unique, so two open routes of the same entry do not remove each
    // other's registrations: id 7 and name "/a" give "ruta#7/a".
    nueva.ambito = QStringLiteral("ruta#%1%2").arg(nueva.id).arg(pagina.nombre);
    nueva.espera = std::make_shared<EstadoResultadoRuta>();

    construyendo_ = nueva;
    profundidadConstruyendo_ = static_cast<int>(rutas_.size()) + 1;
    QWidget* pantalla = nullptr;
    try {
        Registro::AmbitoEnCurso ambito(nueva.ambito);
        if (pagina.enlace) pagina.enlace();
        pantalla = pagina.pantalla();
    } catch (...) {
        // Cleared first so that rutaActual, used by the notice below, answers from the real stack
        // again. The notice is needed even on failure because routes may have been closed.
        construyendo_.reset();
        Registro::instancia().quitarAmbito(nueva.ambito);
        reportarExcepcionUi(std::current_exception(), QStringLiteral("Abrir ") + nueva.ruta);
        mostrarTope();
        notificarCambio(anterior);
        return nullptr;
    }
    construyendo_.reset();
    if (!pantalla) {
        Registro::instancia().quitarAmbito(nueva.ambito);
        avisar(QStringLiteral("La ruta %1 no construyó su pantalla").arg(nueva.ruta));
        mostrarTope();
        notificarCambio(anterior);
        return nullptr;
    }

    QWidget* envuelta = envoltura_ ? envoltura_(pantalla) : pantalla;
    nueva.pantalla = pantalla;
    nueva.pagina = envuelta;
    // The widget stack becomes the page's parent. What is added and later removed is the wrapped
    // page, not the inner screen.
    pila_->addWidget(envuelta);
    rutas_.push_back(nueva);
    mostrarTope();
    notificarCambio(anterior);

    // onReady de lo que registró la ruta, después del primer fotograma de su pantalla.
    const QString ambito = nueva.ambito;
    // The page is the context object: if it is destroyed first, the call does not run. The scope
    // name is captured by value because nueva is local.
    QTimer::singleShot(0, envuelta, [ambito] { Registro::instancia().marcarListoAmbito(ambito); });
    return nueva.espera;
}

namespace {
void descartarLlamadasEnCola(QObject* raiz) {
    // Only queued calls are discarded. Removing every event would also drop the deferred delete
    // that quitar has just requested, and the page would stay in memory.
    QCoreApplication::removePostedEvents(raiz, QEvent::MetaCall);
    for (QObject* o : raiz->findChildren<QObject*>())
        QCoreApplication::removePostedEvents(o, QEvent::MetaCall);
}
} // namespace

// The order matters: awaits are cancelled while the page is whole, reactive parts go before the
// controllers they read, and the waiter is woken last, with everything already removed.
void Navegador::quitar(RutaAbierta& r, const QVariant& resultado) {
    if (r.pagina) {
        // La página puede estar atendiendo justo el clic que la cierra: se borra en la
        // siguiente vuelta del ciclo.
        r.pagina->hide();
        // removeWidget takes the page out of the stack without deleting it; deleteLater does that
        // below.
        if (pila_) pila_->removeWidget(r.pagina);
        // Lo que la página y sus partes esperan se cancela ya, con todo vivo.
        cerrarAlcancesDe(r.pagina);
        r.pagina->deleteLater();
        // Sus partes reactivas se van ya: quitar los controladores de la ruta cambia lo que
        // leen, y un redibujo programado correría antes del borrado sobre controladores idos.
        QList<QPointer<ParteReactiva>> partes;
        // Parts can be nested, and deleting one deletes its children. The QPointer of a child
        // turns null then, and deleting null does nothing.
        for (ParteReactiva* p : r.pagina->findChildren<ParteReactiva*>())
            partes << p;
        for (const QPointer<ParteReactiva>& p : std::as_const(partes))
            delete p.data();
    }
    Registro::instancia().quitarAmbito(r.ambito);
    // Lo que la página dejó en cola para la siguiente vuelta (un redibujo programado, antes o
    // mientras se quitaban sus controladores) tampoco corre: leería controladores idos antes
    // de que la página se borre.
    if (r.pagina) descartarLlamadasEnCola(r.pagina);
    if (r.espera && !r.espera->cerrada) {
        // Result and flag are set before the signal because the waiting coroutine reads them when
        // it resumes.
        r.espera->resultado = resultado;
        r.espera->cerrada = true;
        Q_EMIT r.espera->listo();
    }
}

bool Navegador::volver(const QVariant& resultado) {
    if (rutas_.size() <= 1) return false;
    const QString anterior = rutaActual();
    RutaAbierta r = std::move(rutas_.back());
    rutas_.pop_back();
    quitar(r, resultado);
    mostrarTope();
    notificarCambio(anterior);
    return true;
}

// The top is tested before closing anything. With A, B, C open, looking for A closes C and B and
// returns true; looking for an absent route closes the same two, leaves A and returns false.
bool Navegador::volverHasta(const std::function<bool(const RutaAbierta&)>& llegada) {
    if (rutas_.empty()) return false;
    const QString anterior = rutaActual();
    bool encontrada = llegada(rutas_.back());
    while (!encontrada && rutas_.size() > 1) {
        RutaAbierta r = std::move(rutas_.back());
        rutas_.pop_back();
        quitar(r, {});
        encontrada = llegada(rutas_.back());
    }
    mostrarTope();
    notificarCambio(anterior);
    return encontrada;
}

bool Navegador::volverHastaRuta(const QString& nombre) {
    return volverHasta([&nombre](const RutaAbierta& r) { return r.nombre == nombre || r.ruta == nombre; });
}

void Navegador::mostrarTope() {
    if (!pila_ || rutas_.empty() || !rutas_.back().pagina) return;
    pila_->setCurrentWidget(rutas_.back().pagina);
}

void Navegador::avisar(const QString& mensaje) const {
    if (aviso_) {
        aviso_(mensaje);
    } else {
        qWarning("%s", qUtf8Printable(mensaje));
    }
}

// The callback also runs when both routes are equal, for example when volverHasta finds its target
// already on top.
void Navegador::notificarCambio(const QString& anterior) {
    if (alCambiar_) alCambiar_(anterior, rutaActual());
}

bool Navegador::puedeVolver() const {
    // The route being built is not in rutas_ yet, so its future depth decides: the first one sees
    // 1 and cannot go back.
    if (construyendo_) return profundidadConstruyendo_ > 1;
    return rutas_.size() > 1;
}

int Navegador::profundidad() const {
    return static_cast<int>(rutas_.size());
}

// The pointer refers to an element of the stack or to the route being built; do not keep it across
// an opening or a closing.
const RutaAbierta* Navegador::tope() const {
    if (construyendo_) return &*construyendo_;
    return rutas_.empty() ? nullptr : &rutas_.back();
}

QString Navegador::rutaActual() const {
    const RutaAbierta* t = tope();
    return t ? t->ruta : QString();
}

QString Navegador::nombreActual() const {
    const RutaAbierta* t = tope();
    return t ? t->nombre : QString();
}

QVariant Navegador::argumentos() const {
    const RutaAbierta* t = tope();
    return t ? t->argumentos : QVariant();
}

QMap<QString, QString> Navegador::parametros() const {
    const RutaAbierta* t = tope();
    return t ? t->parametros : QMap<QString, QString>();
}

QStringList Navegador::nombres() const {
    QStringList l;
    for (const auto& r : rutas_)
        l << r.nombre;
    return l;
}

// Unlike tope, this ignores the route being built and gives the screen beneath it, or null if that
// was destroyed.
QWidget* Navegador::pantallaActual() const {
    return rutas_.empty() ? nullptr : rutas_.back().pantalla.data();
}

} // namespace nuvra
