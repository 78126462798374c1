#include "geovia/src/ui/monitoreo_controller.h"
#include "geovia/src/maps/coordenadas.h"
#include "marco/entero_acotado.h"

#include "core/auth/ganchos_sesion.h"
#include "core/theme/fuentes.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/dialogo_calendario.h"
#include "geovia/src/api/api_monitoreo_service.h"
#include "geovia/src/config/geovia_config.h"
#include "geovia/src/maps/origen_cliente.h"
#include "geovia/src/maps/polyline_flechas.h"
#include "marco/json/json.h"
#include "marco/lanzar.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace nuvra {

namespace {

const QString fuenteMonitoreo = QStringLiteral("MonitoreoController");
const QString tituloMonitoreo = QStringLiteral("Monitoreo");
const QString tituloBitacora = QStringLiteral(u"Bitácora");
constexpr int maxPuntosRuta = 2500;
constexpr int maxPuntosRastro = 700;
constexpr double minMovimientoM = 6;
constexpr double maxUnionRastroM = 220;

const QList<QColor> paletaRastros{
    QColor(0xE5, 0x39, 0x35), QColor(0x1E, 0x88, 0xE5), QColor(0x43, 0xA0, 0x47), QColor(0xFB, 0x8C, 0x00),
    QColor(0x8E, 0x24, 0xAA), QColor(0x00, 0x89, 0x7B), QColor(0x6D, 0x4C, 0x41), QColor(0x39, 0x49, 0xAB),
    QColor(0xC0, 0xCA, 0x33), QColor(0xD8, 0x1B, 0x60), QColor(0x00, 0xAC, 0xC1), QColor(0xF4, 0x51, 0x1E),
};

// El texto de una clave del registro del empleado; "" si falta o es null.
QString textoItem(const Json& item, std::string_view clave) {
    const Json* v = json::campo(item, clave);
    return v ? json::textoDe(*v) : QString();
}

std::optional<qint64> enteroItem(const Json& item, std::string_view clave) {
    const Json* v = json::campo(item, clave);
    if (v && v->is_number_integer()) return v->get<qint64>();
    bool ok = false;
    const qint64 n = textoItem(item, clave).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

std::optional<double> realItem(const Json& item, std::string_view clave) {
    // Un número se lee directo; su texto daría el mismo valor.
    if (const Json* v = json::campo(item, clave); v && v->is_number()) {
        const double n = v->get<double>();
        if (!std::isfinite(n)) return std::nullopt;
        return n;
    }
    bool ok = false;
    const double n = textoItem(item, clave).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n)) return std::nullopt;
    return n;
}

// "yyyy-MM-dd", un blanco o "T", y la hora con o sin segundos.
std::optional<QDateTime> momentoDe(const QString& texto) {
    QString t = texto.trimmed();
    if (t.size() > 10 && t[10] == QLatin1Char(' ')) t[10] = QLatin1Char('T');
    QDateTime m = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!m.isValid()) m = QDateTime::fromString(t, Qt::ISODate);
    if (!m.isValid()) return std::nullopt;
    return m;
}

std::optional<QDateTime> reportadoDe(const Json& item) {
    return momentoDe(textoItem(item, "reportadoEn"));
}

// Las posiciones legibles de una lista de puntos {lat, lng}.
QList<LatLng> posicionesDe(const QList<Json>& puntos) {
    QList<LatLng> r;
    r.reserve(puntos.size());
    DescartesCoordenadas descartes(QStringLiteral("Recorrido del monitoreo"));
    for (const Json& p : puntos) {
        const auto lat = realItem(p, "lat");
        const auto lng = realItem(p, "lng");
        if (const auto posicion = descartes.admite(lat, lng)) r.append(*posicion);
    }
    return r;
}

// A lo más 2500 posiciones repartidas por igual; la última siempre queda.
QList<LatLng> adelgazar(const QList<LatLng>& puntos) {
    const qint64 n = puntos.size();
    if (n <= maxPuntosRuta) return puntos;
    QList<LatLng> r;
    r.reserve(maxPuntosRuta);
    for (qint64 i = 0; i < maxPuntosRuta - 1; ++i)
        r.append(puntos[i * n / maxPuntosRuta]);
    r.append(puntos.last());
    return r;
}

// El tamaño de un recorrido para elegir entre días vecinos.
qsizetype tamanoRecorrido(const MonitoreoRecorridoRespuesta& r) {
    return r.polyline.size() >= 2 ? r.polyline.size() : r.puntos.size();
}

// El aviso de una falla del monitoreo: el texto técnico tras `prefijo`.
ComoAvisarFallo avisoMonitoreo(const QString& titulo, const QString& prefijo) {
    return {.titulo = titulo, .texto = TextoDeFallo::tecnico, .textoPropio = true, .prefijo = prefijo};
}

QColor conOpacidad(QColor c, double a) {
    c.setAlphaF(a);
    return c;
}

// Texto con un halo claro: las etiquetas se leen sobre cualquier tile.
void textoConHalo(QPainter& p, const QRectF& caja, const QString& texto, const QColor& color) {
    p.setPen(QColor(255, 255, 255, 200));
    for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
        p.drawText(caja.translated(d), Qt::AlignHCenter | Qt::AlignVCenter, texto);
    p.setPen(color);
    p.drawText(caja, Qt::AlignHCenter | Qt::AlignVCenter, texto);
}

} // namespace

MonitoreoController::MonitoreoController()
    : mapaIncrustado_(new MapaController) {
    elegirDia = [](QWidget* contexto, QDate minimo, QDate maximo, QDate inicial) {
        return pedirDiaCalendario(contexto, minimo, maximo, inicial, QStringLiteral("diaBitacora"));
    };
}

MonitoreoController::~MonitoreoController() {
    delete timerSondeo_.data();
    delete timerTic_.data();
    // Cerrado, la cámara ya va de salida con deleteLater: la vista que la use la suelta antes.
    if (!cerrado()) delete mapaIncrustado_.data();
}

ApiMonitoreoService& MonitoreoController::api() const {
    return Registro::instancia().buscar<ApiMonitoreoService>();
}

// ---------------------------------------------------------------- ciclo de vida

void MonitoreoController::onInit() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        conexionCiclo_ =
            connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState e) {
                switch (e) {
                case Qt::ApplicationActive:
                    didChangeAppLifecycleState(EstadoCicloApp::resumed);
                    break;
                case Qt::ApplicationInactive:
                    didChangeAppLifecycleState(EstadoCicloApp::inactive);
                    break;
                case Qt::ApplicationHidden:
                case Qt::ApplicationSuspended:
                    didChangeAppLifecycleState(EstadoCicloApp::paused);
                    break;
                }
            });
    }
    fecha = hoyYmd_();
    if (GeoviaConfig::isRegistered())
        observadorCambios_ =
            GeoviaConfig::I().capabilitiesVersion.addNotifier([this] { intentarCargarMapaAdmin_(); });
    lanzar(restaurar_(), fuenteMonitoreo);
    conectarWsMonitor_();
}

void MonitoreoController::onClose() {
    disconnect(conexionCiclo_);
    observadorCambios_ = QPropertyNotifier();
    delete timerSondeo_.data();
    delete timerTic_.data();
    // La vista que aún la use la suelta en el mismo fotograma.
    if (mapaIncrustado_) mapaIncrustado_->deleteLater();
}

void MonitoreoController::didChangeAppLifecycleState(EstadoCicloApp estado) {
    switch (estado) {
    case EstadoCicloApp::resumed:
    case EstadoCicloApp::inactive:
        enPausa = false;
        asegurarTimersMapa_();
        if (esAdmin()) lanzar(refrescoSuave_(estado == EstadoCicloApp::resumed), fuenteMonitoreo);
        break;
    case EstadoCicloApp::paused:
        enPausa = true;
        asegurarTimersMapa_();
        break;
    default:
        break;
    }
}

QCoro::Task<> MonitoreoController::restaurar_() {
    seleccionado = std::nullopt;
    limpiarRecorrido();
    mostrarRastros = true;
    ultimoEncuadre.reset();
    const auto leidas = intentarAhora([&] {
        auto& prefs = AlmacenPreferencias::actual();
        const auto lat = prefs.doble(prefLat);
        const auto lng = prefs.doble(prefLng);
        if (lat && lng && !(*lat == 0 && *lng == 0)) {
            centroMapa = LatLng{*lat, *lng};
            zoomMapa = std::clamp(prefs.doble(prefZoom).value_or(13), 4.0, 16.0);
        }
        QSet<qint64> ids;
        for (const QString& t : prefs.listaTextos(prefAvisarEnLinea).value_or(QStringList())) {
            bool ok = false;
            const qint64 id = t.trimmed().toLongLong(&ok);
            if (ok) ids.insert(id);
        }
        avisarEnLineaIds = ids;
    });
    ignorarFallo(leidas, "sin las preferencias el mapa abre en su zona de fábrica y sin avisos elegidos");
    if (esAdmin()) {
        mapaAdminIntentado = true;
        co_await cargarMapaAdmin(true);
    }
    mapaListo = true;
}

void MonitoreoController::intentarCargarMapaAdmin_() {
    if (!esAdmin() || mapaAdminIntentado || cerrado()) return;
    mapaAdminIntentado = true;
    lanzar(cargarMapaAdmin(true), fuenteMonitoreo);
}

bool MonitoreoController::esAdmin() const {
    return GeoviaConfig::isRegistered() && GeoviaConfig::I().canWatchTeam();
}

bool MonitoreoController::puedeGenerarBitacora() const {
    return GeoviaConfig::isRegistered() && GeoviaConfig::I().canConfigMonitoreo();
}

void MonitoreoController::despuesDelFotograma_(std::function<void()> accion) {
    QTimer::singleShot(0, this, [this, accion = std::move(accion)] {
        if (!cerrado()) accion();
    });
}

MapaController* MonitoreoController::camaraActiva_() const {
    return mapaPantallaCompleta ? mapaPantallaCompleta.data() : mapaIncrustado_.data();
}

// ---------------------------------------------------------------- carga del equipo

QCoro::Task<> MonitoreoController::cargarMapaAdmin(bool encuadrarTodos) {
    if (!esAdmin()) co_return;
    cargandoEquipo = true;
    auto leido = co_await intentar(api().listarInstaladores());
    if (!leido) {
        avisarFallo(leido, avisoMonitoreo(tituloMonitoreo, QStringLiteral("No se pudo cargar el equipo: ")));
        equipoListo = true;
        vaciarLivePendiente_();
    } else {
        const MonitoreoEquipoRespuesta& r = *leido;
        QList<Json> items;
        items.reserve(r.items.size());
        for (Json item : r.items) {
            marcarHaceBase_(item);
            items.append(std::move(item));
        }
        equipo = items;
        intervaloSegGlobal = r.intervaloSegGlobal;
        consumoLPor100 = r.consumoLPor100Global;
        if (r.hoyYmd) {
            hoyServidor = *r.hoyYmd;
            const QString dia = fecha.value().trimmed();
            if (dia.isEmpty() || dia == hoyYmdLocal_()) fecha = *r.hoyYmd;
        }
        equipoListo = true;
        vaciarLivePendiente_();
        actualizarRastrosVivos_();
        revisarSenalEquipo_();
        sincronizarCentroConSenalViva_();
        if (mapaListo) {
            despuesDelFotograma_([this, encuadrarTodos] {
                ajustarCamara(nullptr, encuadrarTodos || !seleccionado.value());
                forzarCargaTiles();
            });
        }
    }
    cargandoEquipo = false;
    asegurarTimersMapa_(true);
}

void MonitoreoController::sincronizarCentroConSenalViva_() {
    if (const auto sel = seleccionado.value()) {
        if (const auto p = posicionDe_(*sel)) {
            centroMapa = *p;
            return;
        }
    }
    const Json* elegido = nullptr;
    const QList<Json> lista = equipo.value();
    for (const Json& item : lista) {
        if (!puntoDe_(item)) continue;
        if (!elegido) {
            elegido = &item;
            continue;
        }
        const auto t = reportadoDe(item);
        const auto te = reportadoDe(*elegido);
        if (t && (!te || *t > *te)) elegido = &item;
    }
    if (elegido) centroMapa = *puntoDe_(*elegido);
}

// ---------------------------------------------------------------- sondeo

bool MonitoreoController::hayTiempoRealSeg() const {
    for (const Json& item : equipo.value()) {
        const qint64 s = enteroItem(item, "intervaloSeg").value_or(0);
        if (s >= 1 && s <= 59) return true;
    }
    return false;
}

void MonitoreoController::asegurarTimersMapa_(bool forzarPeriodo) {
    if (!esAdmin() || cerrado()) return;
    const int periodo = enPausa ? 60 : (hayTiempoRealSeg() ? 3 : 5);
    if (forzarPeriodo || !timerSondeo_ || periodo != periodoSeg) {
        delete timerSondeo_.data();
        auto* t = new QTimer(this);
        t->setInterval(periodo * 1000);
        connect(t, &QTimer::timeout, this, [this] { lanzar(refrescoSuave_(), fuenteMonitoreo); });
        t->start();
        timerSondeo_ = t;
        periodoSeg = periodo;
    }
    delete timerTic_.data();
    if (!enPausa) {
        auto* t = new QTimer(this);
        t->setInterval(1000);
        connect(t, &QTimer::timeout, this, [this] {
            if (cerrado()) return;
            tic = tic + 1;
            revisarSenalEquipo_();
        });
        t->start();
        timerTic_ = t;
    }
}

QCoro::Task<> MonitoreoController::refrescoSuave_(bool porReanudacion) {
    auto leido = co_await intentar(api().listarInstaladores());
    // Un sondeo fallido no dice nada: el siguiente vuelve a intentar.
    if (!leido) co_return;
    const MonitoreoEquipoRespuesta& r = *leido;
    equipo = fusionarConSenalMasFresca_(r.items);
    intervaloSegGlobal = r.intervaloSegGlobal;
    consumoLPor100 = r.consumoLPor100Global;
    if (r.hoyYmd) hoyServidor = *r.hoyYmd;
    if (!equipoListo) {
        equipoListo = true;
        vaciarLivePendiente_();
    }
    actualizarRastrosVivos_();
    tic = tic + 1;
    asegurarTimersMapa_();
    revisarSenalEquipo_();
    seguirVistaEnVivo_();
    refrescarRecorridoSiCorresponde_(porReanudacion);
}

void MonitoreoController::refrescarRecorridoSiCorresponde_(bool porReanudacion) {
    if (!esAdmin() || cerrado() || !seleccionado.value() || cargandoRecorrido) return;
    if (diaMostrado_() != hoyYmd_()) return;
    if (!porReanudacion && ultimaCargaRecorrido && ultimaCargaRecorrido->msecsTo(ahora()) < 90'000) return;
    lanzar(cargarRecorridoDia({.mapCtrl = camaraActiva_(),
                               .idUsuario = seleccionado.value(),
                               .ajustarVista = false,
                               .silencioso = true}),
           fuenteMonitoreo);
}

QList<Json> MonitoreoController::fusionarConSenalMasFresca_(const QList<Json>& nuevos) const {
    QList<Json> r;
    r.reserve(nuevos.size());
    const QList<Json> actuales = equipo.value();
    QHash<qint64, const Json*> porId;
    for (const Json& item : actuales)
        if (const auto id = idDe_(item)) porId.insert(*id, &item);
    for (const Json& nuevo : nuevos) {
        Json copia = nuevo;
        marcarHaceBase_(copia);
        const auto id = idDe_(copia);
        const Json* viejo = id ? porId.value(*id, nullptr) : nullptr;
        if (!viejo) {
            r.append(std::move(copia));
            continue;
        }
        const QString tv = textoItem(*viejo, "reportadoEn").trimmed();
        const QString tn = textoItem(copia, "reportadoEn").trimmed();
        bool ganaViejo = !tv.isEmpty() && !tn.isEmpty() && tv > tn;
        if (!ganaViejo) {
            const auto mv = momentoDe(tv);
            const auto mn = momentoDe(tn);
            ganaViejo = mv && mn && mn->msecsTo(*mv) > 2000;
        }
        if (!ganaViejo) {
            r.append(std::move(copia));
            continue;
        }
        Json guardado = *viejo;
        marcarHaceBase_(guardado, enteroItem(guardado, "haceSegundos").value_or(0));
        r.append(std::move(guardado));
    }
    return r;
}

// ---------------------------------------------------------------- señal y avisos

void MonitoreoController::revisarSenalEquipo_() {
    if (!esAdmin() || cerrado()) return;
    const QList<Json> lista = equipo.value();
    for (const Json& item : lista) {
        const auto id = idDe_(item);
        if (!id) continue;
        const bool fresca = senalFresca(item);
        if (senalInicializada) {
            const auto it = senalPorId.constFind(*id);
            if (it != senalPorId.constEnd()) {
                if (!*it && fresca)
                    avisarEmpleadoEnLinea_(*id, nombreDe(item));
                else if (*it && !fresca)
                    avisarEmpleadoSinSenal_(*id, nombreDe(item), ultimaConexionTxt(item));
            }
        }
        senalPorId.insert(*id, fresca);
    }
    if (!senalInicializada && !lista.isEmpty()) senalInicializada = true;
}

void MonitoreoController::avisarEmpleadoSinSenal_(qint64 id, const QString& nombre, const QString& ultima) {
    if (!avisarEnLineaIds.value().contains(id)) return;
    const qint64 ms = Reloj::actual().ahoraMs();
    if (ms - ultimoAvisoSinSenal.value(id, 0) < 120'000) return;
    ultimoAvisoSinSenal.insert(id, ms);
    const QString titulo = QStringLiteral(u"Monitoreo · sin señal");
    const QString cuerpo =
        ultima.isEmpty()
            ? nombre + QStringLiteral(u" dejó de reportar GPS (posible app cerrada, sin red o desinstalada)")
            : nombre + QStringLiteral(u" sin señal GPS · última ") + ultima;
    AppSnackbar::banner(titulo, cuerpo,
                        {.backgroundColor = conOpacidad(QColor(0xEF, 0x6C, 0x00), 0.94),
                         .duration = std::chrono::seconds(6),
                         .snackPosition = SnackPosition::top});
    if (GeoviaConfig::isRegistered() && GeoviaConfig::I().notifyNoSignalFn)
        GeoviaConfig::I().notifyNoSignalFn(cuerpo, id, nombre, titulo);
}

void MonitoreoController::avisarEmpleadoEnLinea_(qint64 id, const QString& nombre) {
    if (!avisarEnLineaIds.value().contains(id)) return;
    const qint64 ms = Reloj::actual().ahoraMs();
    if (ms - ultimoAvisoEnLinea.value(id, 0) < 45'000) return;
    ultimoAvisoEnLinea.insert(id, ms);
    const QString titulo = tituloMonitoreo;
    const QString cuerpo = nombre + QStringLiteral(u" está nuevamente en línea");
    AppSnackbar::banner(titulo, cuerpo,
                        {.backgroundColor = conOpacidad(QColor(0x38, 0x8E, 0x3C), 0.92),
                         .duration = std::chrono::seconds(4),
                         .snackPosition = SnackPosition::top});
    if (GeoviaConfig::isRegistered() && GeoviaConfig::I().notifyOnlineFn)
        GeoviaConfig::I().notifyOnlineFn(cuerpo, id, nombre, titulo);
}

void MonitoreoController::setAvisarEnLinea(qint64 idUsuario, bool activo) {
    QSet<qint64> ids = avisarEnLineaIds.value();
    if (activo)
        ids.insert(idUsuario);
    else
        ids.remove(idUsuario);
    avisarEnLineaIds = ids;
    QList<qint64> orden(ids.begin(), ids.end());
    std::sort(orden.begin(), orden.end());
    QStringList textos;
    for (qint64 id : orden)
        textos << QString::number(id);
    ignorarFallo(intentarAhora([&] { AlmacenPreferencias::actual().ponerListaTextos(prefAvisarEnLinea, textos); }),
                 "el almacén de preferencias ya avisa al usuario cuando no puede guardar");
}

bool MonitoreoController::quiereAvisoEnLinea(std::optional<qint64> idUsuario) const {
    return idUsuario && avisarEnLineaIds.value().contains(*idUsuario);
}

// ---------------------------------------------------------------- rastros y puntos en vivo

void MonitoreoController::actualizarRastrosVivos_() {
    if (!mostrarRastros) return;
    QMap<qint64, QList<LatLng>> m = rastros.value();
    const QString hoy = hoyYmd_();
    if (fechaRastros != hoy) {
        m.clear();
        fechaRastros = hoy;
    }
    for (const Json& item : equipo.value()) {
        const auto id = idDe_(item);
        const auto p = puntoDe_(item);
        if (!id || !p) continue;
        QList<LatLng> rastro = m.value(*id);
        if (rastro.isEmpty()) {
            rastro = {*p};
        } else {
            const double d = distancia_(rastro.last(), *p);
            if (!std::isfinite(d) || d < minMovimientoM) continue;
            rastro.append(*p);
            if (rastro.size() > maxPuntosRastro) rastro.remove(0, rastro.size() - maxPuntosRastro);
        }
        m.insert(*id, rastro);
    }
    rastros = m;
}

void MonitoreoController::limpiarRastrosVivos() {
    rastros = QMap<qint64, QList<LatLng>>();
    tic = tic + 1;
}

QColor MonitoreoController::colorRastroDe(qint64 idUsuario) {
    return paletaRastros[static_cast<int>((idUsuario < 0 ? -(idUsuario % 12) : idUsuario % 12))];
}

QList<PolilineaMapa> MonitoreoController::polilineasRastrosVivos(std::optional<qint64> idSeleccionado) const {
    if (!mostrarRastros) return {};
    QList<PolilineaMapa> lineas;
    const auto m = rastros.value();
    const bool rutaVisible = recorrido.value().size() >= 2;
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        if (it.value().size() < 2) continue;
        if (idSeleccionado && it.key() == *idSeleccionado && rutaVisible) continue;
        const bool resaltado = !idSeleccionado || it.key() == *idSeleccionado;
        for (const QList<LatLng>& tramo : partirPolilineaPorSaltos(it.value(), maxUnionRastroM)) {
            if (tramo.size() < 2) continue;
            PolilineaMapa l;
            l.puntos = tramo;
            l.ancho = resaltado ? 4 : 2.6;
            l.color = conOpacidad(colorRastroDe(it.key()), resaltado ? 0.88 : 0.35);
            lineas.append(std::move(l));
        }
    }
    if (idSeleccionado)
        std::stable_sort(lineas.begin(), lineas.end(),
                         [](const PolilineaMapa& a, const PolilineaMapa& b) { return a.ancho < b.ancho; });
    return lineas;
}

void MonitoreoController::vaciarLivePendiente_() {
    if (livePendiente.isEmpty()) return;
    const QMap<qint64, Json> pendientes = livePendiente;
    livePendiente.clear();
    for (const Json& p : pendientes)
        aplicarLiveEnLista_(p);
}

void MonitoreoController::aplicarLiveEnLista_(const Json& punto) {
    const auto id = idDe_(punto);
    const auto lat = json::tiene(punto, "latitud") ? realItem(punto, "latitud") : realItem(punto, "lat");
    const auto lng = json::tiene(punto, "longitud") ? realItem(punto, "longitud") : realItem(punto, "lng");
    if (!id || !lat || !lng) return;
    if (!coordenadaSiValida(lat, lng)) {
        DescartesCoordenadas(QStringLiteral("Posición en vivo")).admite(LatLng{*lat, *lng});
        return;
    }
    QList<Json> lista = equipo.value();
    const auto it = std::find_if(lista.begin(), lista.end(), [&](const Json& m) { return idDe_(m) == id; });
    if (it == lista.end()) {
        lanzar(refrescoSuave_(), fuenteMonitoreo);
        return;
    }
    const auto tp = reportadoDe(punto);
    const auto tm = reportadoDe(*it);
    if (tp && tm && tp->msecsTo(*tm) > 2000) return;
    Json copia = *it;
    copia["latitud"] = *lat;
    copia["longitud"] = *lng;
    for (const char* clave : {"precisionMetros", "velocidadKmh", "reportadoEn"})
        if (json::tiene(punto, clave)) copia[clave] = punto[clave];
    copia["haceSegundos"] = 0;
    marcarHaceBase_(copia, 0);
    for (const char* clave : {"compartiendo", "origenCliente", "intervaloSeg", "tiempoReal"})
        if (json::tiene(punto, clave)) copia[clave] = punto[clave];
    *it = std::move(copia);
    equipo = lista;
    const LatLng p{*lat, *lng};
    actualizarRastrosVivos_();
    appendRecorridoEnVivoSiCorresponde_(*id, p);
    tic = tic + 1;
    revisarSenalEquipo_();
    seguirVistaEnVivo_(id, p);
}

void MonitoreoController::appendRecorridoEnVivoSiCorresponde_(qint64 id, LatLng punto) {
    if (seleccionado.value() != id || diaMostrado_() != hoyYmd_()) return;
    QList<LatLng> ruta = recorrido.value();
    if (ruta.isEmpty()) {
        ruta = {punto};
    } else {
        const double d = distancia_(ruta.last(), punto);
        if (std::isfinite(d) && d < 1) return;
        if (std::isfinite(d) && d < minMovimientoM) {
            ruta.last() = punto;
        } else {
            ruta.append(punto);
            if (ruta.size() > maxPuntosRastro) ruta.remove(0, ruta.size() - maxPuntosRastro);
        }
    }
    recorrido = ruta;
}

// ---------------------------------------------------------------- cámara

QList<LatLng> MonitoreoController::puntosVisiblesEnMapa() const {
    QList<LatLng> r;
    for (const Json& item : equipo.value())
        if (const auto p = puntoDe_(item)) r.append(*p);
    return r;
}

std::optional<LatLng> MonitoreoController::posicionDe_(qint64 idUsuario) const {
    for (const Json& item : equipo.value())
        if (idDe_(item) == idUsuario) return puntoDe_(item);
    return std::nullopt;
}

void MonitoreoController::ajustarCamara(MapaController* controller, bool encuadrarTodos) {
    MapaController* camara = controller ? controller : mapaIncrustado_.data();
    if (!encuadrarTodos) {
        if (const auto sel = seleccionado.value()) {
            if (const auto p = posicionDe_(*sel)) {
                if (camara && camara->mover(*p, 15)) guardarZonaMapa_(*p, 15);
                return;
            }
        }
    }
    const QList<LatLng> puntos = puntosVisiblesEnMapa();
    if (puntos.isEmpty()) {
        if (camara) camara->mover(centroMapa, zoomMapa);
    } else if (puntos.size() == 1) {
        if (camara && camara->mover(puntos.first(), 14)) guardarZonaMapa_(puntos.first(), 14);
    } else {
        fitPuntos_(puntos, camara);
    }
}

void MonitoreoController::fitPuntos_(const QList<LatLng>& puntos, MapaController* camara) {
    if (!camara || puntos.isEmpty()) return;
    LimitesMapa caja{puntos.first().lat, puntos.first().lat, puntos.first().lng, puntos.first().lng};
    for (const LatLng& p : puntos) {
        caja.norte = std::max(caja.norte, p.lat);
        caja.sur = std::min(caja.sur, p.lat);
        caja.este = std::max(caja.este, p.lng);
        caja.oeste = std::min(caja.oeste, p.lng);
    }
    camara->ajustarLimites(caja, 48, 0, 15);
}

void MonitoreoController::guardarZonaMapa_(LatLng centro, double zoom) {
    centroMapa = centro;
    zoomMapa = zoom;
    const auto guardada = intentarAhora([&] {
        auto& prefs = AlmacenPreferencias::actual();
        prefs.ponerDoble(prefLat, centro.lat);
        prefs.ponerDoble(prefLng, centro.lng);
        prefs.ponerDoble(prefZoom, zoom);
    });
    ignorarFallo(guardada, "la zona del mapa es solo el punto de partida de la próxima vez");
}

void MonitoreoController::seguirVistaEnVivo_(std::optional<qint64> idMovido, std::optional<LatLng> punto) {
    if (cerrado()) return;
    const auto sel = seleccionado.value();
    if (!sel) {
        encuadrarFlotaSiCorresponde_();
        return;
    }
    if (idMovido && *idMovido != *sel) return;
    seguirEnfocadoSiHayPunto_(punto);
}

void MonitoreoController::encuadrarFlotaSiCorresponde_() {
    if (cerrado() || seleccionado.value() || !mapaListo) return;
    const QDateTime ya = ahora();
    if (ultimoEncuadre && ultimoEncuadre->msecsTo(ya) < 8000) return;
    ultimoEncuadre = ya;
    ajustarCamara(nullptr, true);
}

void MonitoreoController::seguirEnfocadoSiHayPunto_(std::optional<LatLng> punto) {
    const auto sel = seleccionado.value();
    if (!sel || cerrado()) return;
    const auto p = punto ? punto : posicionDe_(*sel);
    if (!p) return;
    MapaController* camara = camaraActiva_();
    if (!camara || !camara->dibujado()) return;
    const auto c = camara->camara();
    if (!c) return;
    camara->mover(*p, std::clamp(c->zoom, 4.0, 16.0));
}

void MonitoreoController::onMapaMontado(bool encuadrarTodos, MapaController* controller) {
    if (cerrado()) return;
    QPointer<MapaController> camara(controller ? controller : mapaIncrustado_.data());
    despuesDelFotograma_([this, encuadrarTodos, camara] {
        if (encuadrarTodos || !seleccionado.value()) {
            ultimoEncuadre = ahora();
            ajustarCamara(camara, true);
        } else {
            ajustarCamara(camara, false);
        }
        forzarCargaTiles(camara);
    });
}

void MonitoreoController::forzarCargaTiles(MapaController* controller) {
    MapaController* camara = controller ? controller : mapaIncrustado_.data();
    if (!camara || !camara->dibujado()) return;
    if (const auto c = camara->camara()) camara->mover(c->centro, c->zoom);
}

// ---------------------------------------------------------------- marcas

QList<MarcadorMapa>
MonitoreoController::construirMarkers_(std::optional<qint64> idSeleccionado,
                                       std::function<void(std::optional<qint64>)> alTocar) const {
    QList<MarcadorMapa> marcas;
    for (const Json& item : equipo.value()) {
        const auto p = puntoDe_(item);
        if (!p) continue;
        const auto id = idDe_(item);
        const bool sel = id && idSeleccionado && *id == *idSeleccionado;
        const bool fresca = senalFresca(item);
        const QString nombre = nombreDe(item);
        const QString origen = textoItem(item, "origenCliente");
        const QString etiquetaOrigen = OrigenCliente::etiquetaUi(origen);
        const bool conUnidad = enteroItem(item, "idUnidad").value_or(0) >= 1;
        const QString nombreUnidad = textoItem(item, "nombreUnidad").trimmed();

        const QString icono = conUnidad ? QStringLiteral("directions_car") : OrigenCliente::iconoUi(origen);
        const int tamIcono = sel ? 32 : 26;
        QColor color;
        if (!fresca)
            color = QColor(0x9E, 0x9E, 0x9E);
        else if (!id)
            color = sel ? QColor(0x2E, 0x7D, 0x32) : QColor(0x43, 0xA0, 0x47);
        else
            color = conOpacidad(colorRastroDe(*id), sel ? 1.0 : 0.92);

        const QString primera = nombre.trimmed().split(QRegularExpression(QStringLiteral("\\s+"))).value(0);
        const Json* tr = json::campo(item, "tiempoReal");
        const bool rapido = (tr && tr->is_boolean() && tr->get<bool>()) ||
                            enteroItem(item, "intervaloSeg").value_or(999) < 60;
        const auto vel = realItem(item, "velocidadKmh");
        const bool conVelocidad = fresca && rapido && vel.has_value();
        const QString textoVelocidad =
            conVelocidad ? QString::number(enteroAcotado<qint64>(*vel)) + QStringLiteral(" km/h") : QString();
        const QString estado =
            conUnidad ? (nombreUnidad.isEmpty() ? QStringLiteral("Unidad") : nombreUnidad)
                      : estadoDe(item) +
                            (etiquetaOrigen.isEmpty() ? QString() : QStringLiteral(u" · ") + etiquetaOrigen);

        MarcadorMapa m;
        m.clave = QStringLiteral("m-%1-%2-%3")
                      .arg(id ? QString::number(*id) : QStringLiteral("sin"))
                      .arg(p->lat, 0, 'f', 5)
                      .arg(p->lng, 0, 'f', 5);
        m.punto = *p;
        m.tamano = QSizeF(sel ? 128 : 108, sel ? (conVelocidad ? 92 : 78) : (conVelocidad ? 82 : 68));
        m.pintar = [=](QPainter& pintor, const QRectF& caja) {
            pintor.save();
            pintor.setRenderHint(QPainter::Antialiasing);
            pintor.setRenderHint(QPainter::TextAntialiasing);
            QFont fi(familiaIconos());
            fi.setPixelSize(tamIcono);
            fi.setStyleStrategy(QFont::NoFontMerging);
            pintor.setFont(fi);
            double y = caja.top();
            textoConHalo(pintor, QRectF(caja.left(), y, caja.width(), tamIcono), icono, color);
            y += tamIcono;
            // Lo que queda de la caja se reparte entre las etiquetas, de arriba abajo.
            const double resto = caja.bottom() - y;
            const double alto = conVelocidad ? resto / 3 : resto / 2;
            QFont fn(familiaTexto());
            fn.setPixelSize(10);
            fn.setWeight(sel ? QFont::Bold : QFont::Medium);
            pintor.setFont(fn);
            const QColor gris(0x61, 0x61, 0x61);
            textoConHalo(pintor, QRectF(caja.left(), y, caja.width(), alto), primera,
                         fresca ? QColor(0x21, 0x21, 0x21) : gris);
            y += alto;
            if (conVelocidad) {
                QFont fv(familiaTexto());
                fv.setPixelSize(11);
                fv.setWeight(QFont::ExtraBold);
                pintor.setFont(fv);
                textoConHalo(pintor, QRectF(caja.left(), y, caja.width(), alto), textoVelocidad,
                             QColor(0x00, 0x69, 0x5C));
                y += alto;
            }
            QFont fe(familiaTexto());
            fe.setPixelSize(9);
            pintor.setFont(fe);
            const QString cortado = QFontMetricsF(fe).elidedText(estado, Qt::ElideRight, caja.width());
            textoConHalo(pintor, QRectF(caja.left(), y, caja.width(), alto), cortado,
                         fresca ? QColor(0x42, 0x42, 0x42) : gris);
            pintor.restore();
        };
        if (alTocar) m.alTocar = [alTocar, id] { alTocar(id); };
        marcas.append(std::move(m));
    }
    return marcas;
}

// ---------------------------------------------------------------- recorrido del día

QString MonitoreoController::diaMostrado_() const {
    const QString f = fecha.value().trimmed();
    return f.isEmpty() ? hoyYmd_() : f;
}

bool MonitoreoController::recorridoVigente_(quint64 generacion, qint64 idUsuario, const QString& dia) const {
    return generacion == generacionRecorrido_ && seleccionado.value() == idUsuario && diaMostrado_() == dia;
}

void MonitoreoController::seleccionarEmpleado(std::optional<qint64> idUsuario) {
    if (!idUsuario || seleccionado.value() == idUsuario) {
        seleccionado = std::nullopt;
        limpiarRecorrido();
        ultimoEncuadre.reset();
        ajustarCamara(nullptr, true);
        ultimoEncuadre = ahora();
        return;
    }
    seleccionado = idUsuario;
    if (fecha.value().trimmed().isEmpty()) fecha = hoyYmd_();
    ajustarCamara(nullptr, false);
    lanzar(cargarRecorridoDia(
               {.mapCtrl = nullptr, .idUsuario = idUsuario, .ajustarVista = false, .silencioso = true}),
           fuenteMonitoreo);
}

void MonitoreoController::limpiarRecorrido() {
    recorrido = QList<LatLng>();
    km = 0;
    litros = 0;
    puntosGps = 0;
    bitacoraGuardada = false;
    ultimaCargaRecorrido.reset();
}

std::optional<MonitoreoController::PedidoRecorrido>
MonitoreoController::empezarPedidoRecorrido_(std::optional<qint64> idUsuario, bool silencioso) {
    const std::optional<qint64> miembro = idUsuario ? idUsuario : seleccionado.value();
    if (!esAdmin() || !miembro) {
        if (!silencioso)
            AppSnackbar::banner(tituloBitacora, QStringLiteral("Selecciona un empleado del equipo"));
        return std::nullopt;
    }
    if (seleccionado.value() != miembro) seleccionarEmpleado(miembro);
    // La generación va después de la selección: la carga callada que ella arranca queda vieja.
    PedidoRecorrido p{*miembro, diaMostrado_(), ++generacionRecorrido_};
    cargandoRecorrido = true;
    return p;
}

QCoro::Task<> MonitoreoController::cargarRecorridoDia(OpcionesCargaRecorrido op) {
    const auto pedidoRecorrido = empezarPedidoRecorrido_(op.idUsuario, op.silencioso);
    if (!pedidoRecorrido) co_return;
    const qint64 miembro = pedidoRecorrido->miembro;
    const QString dia = pedidoRecorrido->dia;
    const quint64 generacion = pedidoRecorrido->generacion;
    const auto terminar = [this, generacion] {
        if (generacion == generacionRecorrido_) cargandoRecorrido = false;
    };
    // Solo la carga que se sigue mirando, y que no calla, avisa su falla.
    const auto fallar = [&](const std::exception_ptr& fallo) {
        if (!op.silencioso && generacion == generacionRecorrido_)
            avisarFallo(fallo, avisoMonitoreo(tituloBitacora, QStringLiteral("No se pudo cargar el recorrido: ")));
        terminar();
    };
    auto leido = co_await intentar(api().obtenerRecorrido(dia, miembro));
    if (!leido) {
        fallar(leido.fallo());
        co_return;
    }
    MonitoreoRecorridoRespuesta r = std::move(leido).valor();
    std::optional<QString> diaVecino;
    if (r.polyline.size() < 2 && r.puntos.size() < 2) {
        std::optional<MonitoreoRecorridoRespuesta> mejor;
        qsizetype tamMejor = 0;
        for (int delta : {-1, 1}) {
            const QString otro = ymdSumarDias_(dia, delta);
            auto vecino = co_await intentar(api().obtenerRecorrido(otro, miembro));
            if (!vecino) {
                fallar(vecino.fallo());
                co_return;
            }
            const qsizetype t = tamanoRecorrido(*vecino);
            if (t > 1 && t > tamMejor) {
                tamMejor = t;
                mejor = std::move(vecino).valor();
                diaVecino = otro;
            }
        }
        if (mejor) r = std::move(*mejor);
    }
    // Otra carga más nueva, u otro empleado o día enfocado: esta respuesta ya no es la que
    // se está mirando.
    if (!recorridoVigente_(generacion, miembro, dia)) {
        terminar();
        co_return;
    }
    if (diaVecino) {
        fecha = *diaVecino;
        if (!op.silencioso)
            AppSnackbar::banner(tituloBitacora,
                                QStringLiteral("Sin puntos en la fecha elegida; mostrando ") + *diaVecino);
    }
    aplicarRecorrido_(r);
    ultimaCargaRecorrido = ahora();
    MapaController* camara = op.mapCtrl ? op.mapCtrl : camaraActiva_();
    const qsizetype n = recorrido.value().size();
    if (op.ajustarVista && n >= 2) {
        fitPuntos_(recorrido.value(), camara);
    } else if (!op.silencioso && n < 2) {
        AppSnackbar::banner(tituloBitacora,
                            n == 0 ? QStringLiteral(u"Sin puntos GPS ese día")
                                   : QStringLiteral("Solo hay 1 punto; no hay trayecto que dibujar"));
    }
    terminar();
}

void MonitoreoController::aplicarRecorrido_(const MonitoreoRecorridoRespuesta& r) {
    fecha = r.fecha;
    puntosGps = static_cast<int>(r.puntosGps);
    km = r.km;
    litros = r.litros;
    consumoLPor100 = r.consumoLPor100;
    bitacoraGuardada = r.bitacoraGuardada;
    QList<LatLng> ruta = posicionesDe(r.polyline);
    if (ruta.size() < 2 && r.puntos.size() >= 2) ruta = posicionesDe(r.puntos);
    ruta = adelgazar(ruta);
    if (!ruta.isEmpty()) {
        if (const auto vivo = posicionDe_(r.idUsuario)) {
            // La ruta termina donde está la marca.
            const double d = distancia_(ruta.last(), *vivo);
            if (d >= minMovimientoM)
                ruta.append(*vivo);
            else if (d > 1 && d < minMovimientoM)
                ruta.last() = *vivo;
        }
    }
    recorrido = ruta;
    sembrarRastroDesdeRecorrido_(r);
    tic = tic + 1;
}

void MonitoreoController::sembrarRastroDesdeRecorrido_(const MonitoreoRecorridoRespuesta& r) {
    if (!mostrarRastros || r.idUsuario <= 0) return;
    QList<LatLng> puntos = posicionesDe(r.puntos);
    if (puntos.size() < 2) puntos += posicionesDe(r.polyline);
    if (puntos.size() <= 1) return;
    puntos = adelgazar(puntos);
    QMap<qint64, QList<LatLng>> m = rastros.value();
    const QList<LatLng> previo = m.value(r.idUsuario);
    if (previo.size() >= 2) {
        const double d = distancia_(puntos.last(), previo.last());
        if (std::isfinite(d) && d <= maxUnionRastroM) {
            if (puntos.size() < previo.size()) return;
            if (d >= minMovimientoM) puntos.append(previo.last());
        }
    }
    m.insert(r.idUsuario, adelgazar(puntos));
    rastros = m;
}

QCoro::Task<> MonitoreoController::generarBitacoraDia(std::optional<qint64> idUsuario,
                                                      MapaController* mapCtrl) {
    // El botón se apaga sin el permiso; la acción lo revisa igual.
    if (!puedeGenerarBitacora()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"), QStringLiteral("No tienes permiso para generar la bitácora"));
        co_return;
    }
    const auto pedidoRecorrido = empezarPedidoRecorrido_(idUsuario, false);
    if (!pedidoRecorrido) co_return;
    const qint64 miembro = pedidoRecorrido->miembro;
    const QString dia = pedidoRecorrido->dia;
    const quint64 generacion = pedidoRecorrido->generacion;
    auto generada = co_await intentar(api().generarBitacora(dia, miembro));
    if (!generada) {
        avisarFallo(generada, avisoMonitoreo(tituloBitacora, QStringLiteral("No se pudo generar: ")));
    } else {
        const MonitoreoRecorridoRespuesta& r = *generada;
        // La bitácora quedó guardada aunque ya se mire a otro: solo su ruta se descarta.
        if (recorridoVigente_(generacion, miembro, dia)) {
            aplicarRecorrido_(r);
            ultimaCargaRecorrido = ahora();
            if (recorrido.value().size() >= 2) fitPuntos_(recorrido.value(), mapCtrl ? mapCtrl : camaraActiva_());
        }
        AppSnackbar::banner(tituloBitacora, QStringLiteral("Guardada: ") + QString::number(r.km, 'f', 2) +
                                                QStringLiteral(u" km · ") + QString::number(r.litros, 'f', 2) +
                                                QStringLiteral(" L"));
    }
    if (generacion == generacionRecorrido_) cargandoRecorrido = false;
}

QCoro::Task<> MonitoreoController::elegirFechaBitacora(QWidget* contexto, MapaController* mapCtrl) {
    if (!elegirDia) co_return;
    const QDate hoy = ahora().date();
    const QDate minimo(2024, 1, 1);
    const QDate maximo = hoy.addDays(1);
    QDate inicial = QDate::fromString(fecha.value().trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!inicial.isValid()) inicial = hoy;
    inicial = std::clamp(inicial, minimo, maximo);
    auto pregunta = elegirDia(contexto, minimo, maximo, inicial);
    const std::optional<QDate> dia = co_await std::move(pregunta);
    if (!dia) co_return;
    fecha = dia->toString(QStringLiteral("yyyy-MM-dd"));
    if (seleccionado.value())
        co_await cargarRecorridoDia(
            {.mapCtrl = mapCtrl, .idUsuario = std::nullopt, .ajustarVista = true, .silencioso = false});
}

// ---------------------------------------------------------------- intervalo de captura

QCoro::Task<> MonitoreoController::setIntervaloUsuario(qint64 idUsuario, int minutos) {
    if (!esAdmin()) co_return;
    const int segundos = minutos <= 0 ? 5 : std::clamp(minutos, 1, 15) * 60;
    if (segundos == intervaloSegDeUsuario(idUsuario)) co_return;
    guardandoIntervaloDe = idUsuario;
    auto guardado = co_await intentar(api().guardarConfig(idUsuario, segundos));
    if (!guardado) {
        avisarFallo(guardado,
                    avisoMonitoreo(tituloMonitoreo, QStringLiteral("No se pudo guardar el intervalo: ")));
    } else {
        QList<Json> lista = equipo.value();
        for (Json& item : lista) {
            if (idDe_(item) != idUsuario) continue;
            item["intervaloSeg"] = segundos;
            item["intervaloPersonalizado"] = true;
            item["tiempoReal"] = segundos < 60;
            break;
        }
        equipo = lista;
        tic = tic + 1;
        asegurarTimersMapa_(true);
    }
    guardandoIntervaloDe = std::nullopt;
}

int MonitoreoController::intervaloSegDeUsuario(qint64 idUsuario) const {
    for (const Json& item : equipo.value()) {
        if (idDe_(item) != idUsuario) continue;
        return static_cast<int>(enteroItem(item, "intervaloSeg").value_or(intervaloSegGlobal.value()));
    }
    return intervaloSegGlobal;
}

int MonitoreoController::minutosDeSeg(int segundos) {
    if (segundos >= 1 && segundos <= 59) return 0;
    const int m = static_cast<int>(std::lround(segundos / 60.0));
    if (opcionesMinutos.contains(m)) return m;
    int mejor = opcionesMinutos[1];
    for (int op : opcionesMinutos) {
        if (op == 0) continue;
        if (std::abs(op - m) < std::abs(mejor - m)) mejor = op;
    }
    return mejor;
}

// ---------------------------------------------------------------- valores de un empleado

QString MonitoreoController::hoyYmd_() const {
    return hoyServidor ? *hoyServidor : hoyYmdLocal_();
}

QString MonitoreoController::hoyYmdLocal_() {
    return ahora().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString MonitoreoController::ymdSumarDias_(const QString& ymd, int dias) {
    // Días de calendario: sumar 24 h a una medianoche cae en otra fecha donde cambia el horario.
    const QDate d = QDate::fromString(ymd.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return ymd;
    return d.addDays(dias).toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<qint64> MonitoreoController::idDe_(const Json& item) {
    return enteroItem(item, "idUsuario");
}

std::optional<LatLng> MonitoreoController::puntoDe_(const Json& item) {
    const auto lat = realItem(item, "latitud");
    const auto lng = realItem(item, "longitud");
    if (!lat || !lng || (*lat == 0 && *lng == 0)) return std::nullopt;
    return coordenadaSiValida(lat, lng);
}

bool MonitoreoController::estaCompartiendo_(const Json& item) {
    const Json* v = json::campo(item, "compartiendo");
    if (!v || v->is_null()) return false;
    if (v->is_boolean()) return v->get<bool>();
    const QString t = json::textoDe(*v).trimmed().toUpper();
    return t == u"S" || t == u"TRUE" || t == u"1";
}

std::optional<qint64> MonitoreoController::haceSegundosDe(const Json& item) {
    const auto hace = enteroItem(item, "haceSegundos");
    if (!hace) return std::nullopt;
    const auto base = enteroItem(item, "_haceBaseMs");
    if (!base) return std::clamp<qint64>(*hace, 0, 999999);
    const qint64 transcurrido = std::max<qint64>(0, Reloj::actual().ahoraMs() - *base);
    return std::clamp<qint64>(*hace + transcurrido / 1000, 0, 999999);
}

int MonitoreoController::umbralSenalDe(const Json& item) {
    qint64 intervalo = enteroItem(item, "intervaloSeg").value_or(60);
    if (intervalo < 1) intervalo = 5;
    return static_cast<int>(std::clamp<qint64>(intervalo * 3 + 15, 90, 1800));
}

bool MonitoreoController::senalFresca(const Json& item) {
    if (!estaCompartiendo_(item) || !puntoDe_(item)) return false;
    const auto edad = haceSegundosDe(item);
    return !edad || *edad <= umbralSenalDe(item);
}

QString MonitoreoController::nombreDe(const Json& item) {
    static const QRegularExpression generico(QStringLiteral("^Usuario\\s+\\d+$"));
    const QString completo = textoItem(item, "nombreCompleto").trimmed();
    if (!completo.isEmpty() && !generico.match(completo).hasMatch()) return completo;
    const QString usuario = textoItem(item, "usuario").trimmed();
    if (!usuario.isEmpty()) return usuario;
    if (!completo.isEmpty()) return completo;
    return QStringLiteral("Usuario ") + textoItem(item, "idUsuario");
}

QString MonitoreoController::ultimaConexionTxt(const Json& item) {
    static const QRegularExpression fechaHora(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2})"));
    const QString t = textoItem(item, "reportadoEn").trimmed();
    if (t.isEmpty()) return {};
    const auto m = fechaHora.match(t);
    if (!m.hasMatch()) return t;
    return m.captured(3) + u'/' + m.captured(2) + u'/' + m.captured(1) + u' ' + m.captured(4) + u':' +
           m.captured(5);
}

QString MonitoreoController::estadoOffline_(const Json& item) {
    const QString ultima = ultimaConexionTxt(item);
    return ultima.isEmpty() ? QStringLiteral("Offline") : QStringLiteral(u"Offline · última ") + ultima;
}

QString MonitoreoController::estadoDe(const Json& item) {
    if (estaCompartiendo_(item)) {
        if (!puntoDe_(item)) return QStringLiteral(u"Sin posición");
        const auto edad = haceSegundosDe(item);
        if (!edad) return QStringLiteral(u"En línea");
        if (*edad <= umbralSenalDe(item)) {
            if (*edad < 60) return QStringLiteral("Hace %1s").arg(*edad);
            return QStringLiteral("Hace %1 min").arg(*edad / 60);
        }
    }
    return estadoOffline_(item);
}

QString MonitoreoController::sufijoOrigen_(const Json& item) {
    const QString etiqueta = OrigenCliente::etiquetaUi(textoItem(item, "origenCliente"));
    return etiqueta.isEmpty() ? QString() : QStringLiteral(u" · ") + etiqueta;
}

QString MonitoreoController::subtituloEquipo(const Json& item) {
    return estadoDe(item) + sufijoOrigen_(item);
}

void MonitoreoController::marcarHaceBase_(Json& item, std::optional<qint64> hace) {
    if (hace)
        item["haceSegundos"] = *hace;
    else if (!json::tiene(item, "haceSegundos") || item["haceSegundos"].is_null())
        item["haceSegundos"] = 0;
    item["_haceBaseMs"] = Reloj::actual().ahoraMs();
}

double MonitoreoController::distancia_(LatLng a, LatLng b) {
    return distanciaVincentyM(a, b);
}

// ---------------------------------------------------------------- enlace

void MonitoreoBinding::dependencies() {
    // El mapa del equipo es del usuario que lo abrió: el cierre de sesión lo quita con sus
    // temporizadores.
    GanchosSesion::actuales().quitasDeSesion.insert(QStringLiteral("MonitoreoController"), [] {
        Registro::instancia().quitar<MonitoreoController>(QString(), true);
    });
    Registro::instancia().perezoso<MonitoreoController>(
        [] { return std::make_unique<MonitoreoController>(); }, true);
}

} // namespace nuvra
