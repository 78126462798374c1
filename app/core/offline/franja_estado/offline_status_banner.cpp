/*
 * Reduces the connectivity, sync and update state to one row of text, colour, icon and button, and
 * draws it as a strip. filaFranjaOffline picks the row by a fixed priority, with the first
 * matching case winning. The widget subscribes to the services' values, and a change in one of
 * them runs redibujar_, which recomputes the row, keeps it in fila_ and updates the child widgets.
 * Resizing and button clicks work from that stored row. The remaining functions read the same
 * services directly to give the visibility and the colours of the sales bar.
 */
#include "core/offline/franja_estado/offline_status_banner.h"

#include "core/offline/connectivity_service.h"
#include "core/offline/offline_db.h"
#include "core/offline/sync_engine.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/marcas_acomodo.h"
#include "core/update/app_update_service.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVariantAnimation>

namespace nuvra {

// The literals are read as AARRGGBB, so the leading FF makes them opaque. pintarColor_ writes only
// the RGB part: 0xFF1D4ED8 becomes #1d4ed8.
const QColor OfflineStatusColors::sincronizando = QColor::fromRgba(0xFF1D4ED8);
const QColor OfflineStatusColors::sinConexion = QColor::fromRgba(0xFFB45309);
const QColor OfflineStatusColors::error = QColor::fromRgba(0xFFB91C1C);
const QColor OfflineStatusColors::alDia = QColor::fromRgba(0xFF15803D);
const QColor OfflineStatusColors::pendientes = QColor::fromRgba(0xFF0369A1);
const QColor OfflineStatusColors::actualizacion = QColor::fromRgba(0xFF0E8FA8);

namespace {

// Lo que la franja lee de la actualización; todo en falso sin el servicio.
struct EstadoActualizacion {
    bool comprobando = false;
    bool predescargando = false;
    bool predescargaLista = false;
    bool hayActualizacion = false;
    double progreso = 0;
    QString version;
    QString error;
    bool errorVisible = false;
};

// Copies the update values at one point, so callers can test them without checking for the service
// again. Without it the defaults stand and no update case applies.
EstadoActualizacion estadoActualizacion() {
    EstadoActualizacion e;
    auto* u = buscarSiExiste<AppUpdateService>();
    if (!u) return e;
    e.comprobando = u->comprobando.value();
    e.predescargando = u->predescargando.value();
    e.predescargaLista = u->predescargaLista.value();
    e.hayActualizacion = u->hayActualizacion.value();
    e.progreso = u->progresoDescarga.value();
    e.version = u->versionDisponible.value().trimmed();
    // A missing error and one made only of blanks both end up empty, so callers need a single
    // isEmpty() test.
    e.error = u->errorActualizacion.value().value_or(QString()).trimmed();
    e.errorVisible = u->errorVisible.value();
    return e;
}

FilaFranjaOffline filaProgresoActualizacion(bool lista, double progreso) {
    FilaFranjaOffline f;
    f.visible = true;
    f.color = OfflineStatusColors::actualizacion;
    f.giratorio = true;
    f.barra = true;
    if (lista) {
        f.texto = QStringLiteral(u"Predescarga lista — actualizando la app…");
        // 1 lies outside the open range that redibujar_ draws as a value, so the bar runs without
        // a figure while the app is being updated.
        f.progreso = 1;
        return f;
    }
    f.progreso = progreso;
    if (progreso > 0) {
        // 0.456 shows as 46%. The bound keeps the text within 0 to 100 even if the reported
        // progress goes past 1.
        const int p = qBound(0, qRound(progreso * 100), 100);
        f.texto = QStringLiteral(u"Predescargando actualización… %1%").arg(p);
    } else {
        f.texto = QStringLiteral(u"Predescargando actualización…");
    }
    return f;
}

} // namespace

// Builds the row from current values only and changes nothing, so it can be called at will. The
// order of the tests is the priority: update cases, then no network, syncing, error, success and
// finally pending work. Moving a block changes which message hides the others.
FilaFranjaOffline filaFranjaOffline() {
    FilaFranjaOffline f;
    auto* c = buscarSiExiste<ConnectivityService>();
    if (!c) return f;
    // Las en conflicto no se suben solas: se cuentan aparte.
    const int n = c->porSubir();
    const int enConflicto = c->conflictos.value();
    const QString conflictos = c->textoConflictos();
    const bool online = c->online.value();
    const auto estado = c->estado.value();
    const bool exito = c->exitoReciente.value();
    const bool errorReciente = c->errorReciente.value();
    const QString ultimo = c->ultimoError.value();
    // Without a sync engine there is nothing for the button to start, so its label stays empty and
    // redibujar_ hides it.
    const bool conMotor = registrado<SyncEngine>();
    const QString sincronizar = conMotor ? QStringLiteral("Sincronizar") : QString();
    const EstadoActualizacion u = estadoActualizacion();

    // La actualización decide primero: una predescarga gana incluso sin red.
    if (u.predescargando) return filaProgresoActualizacion(false, u.progreso);
    // An update error gives way to a running sync and to being offline, since retrying it needs
    // the network.
    if (u.errorVisible && !u.error.isEmpty() && estado != OfflineSyncEstado::sincronizando && online) {
        f.visible = true;
        f.color = OfflineStatusColors::error;
        f.icono = QStringLiteral("system_update");
        f.texto = u.error;
        f.boton = QStringLiteral("Reintentar");
        return f;
    }
    // Comes before the plain "new version" case below, which also holds at this point and would
    // otherwise offer a button for an update already under way.
    if (u.predescargaLista && u.hayActualizacion && online) return filaProgresoActualizacion(true, 1);
    if (u.comprobando) {
        f.visible = true;
        f.color = OfflineStatusColors::actualizacion;
        f.giratorio = true;
        f.texto = QStringLiteral(u"Buscando actualización…");
        return f;
    }
    if (u.hayActualizacion && online) {
        f.visible = true;
        f.color = OfflineStatusColors::actualizacion;
        f.icono = QStringLiteral("system_update_alt");
        f.texto = u.version.isEmpty() ? QStringLiteral(u"Hay una nueva versión disponible")
                                      : QStringLiteral(u"Nueva versión disponible: ") + u.version;
        f.boton = QStringLiteral("Actualizar");
        return f;
    }

    // Nothing to tell: f still has visible false. A recent error without a message does not open
    // the strip while the state is idle.
    if (online && estado == OfflineSyncEstado::idle && !exito && n == 0 && enConflicto == 0 &&
        (!errorReciente || ultimo.isEmpty()))
        return f;
    f.visible = true;
    // From here the offline case goes first, so a sync state or an error left over from before the
    // cut does not hide the lack of network.
    if (!online) {
        f.boton = conMotor ? QStringLiteral("Sin red") : QString();
        // Sin red y con la base local cerrada nada se guarda en el equipo: decirlo, no "modo offline".
        if (const auto* db = buscarSiExiste<OfflineDb>(); db && !db->abierta() && !db->problema().isEmpty()) {
            f.color = OfflineStatusColors::error;
            f.icono = QStringLiteral("cloud_off");
            f.texto = QStringLiteral(u"Sin internet — sin modo offline: ") + db->problema();
            return f;
        }
        f.color = OfflineStatusColors::sinConexion;
        f.icono = QStringLiteral("cloud_off");
        f.texto = (n < 1 ? QStringLiteral("Sin internet — modo offline")
                         : QStringLiteral("Sin internet — modo offline (%1 pendientes)").arg(n)) +
                  conflictos;
        return f;
    }
    if (estado == OfflineSyncEstado::sincronizando) {
        f.color = OfflineStatusColors::sincronizando;
        f.icono = QStringLiteral("sync");
        f.texto = QStringLiteral("Sincronizando…");
        f.boton = sincronizar;
        return f;
    }
    // The error state is enough even without a message; in another state a message is required.
    // With 3 rows waiting the text starts "Error al sincronizar (3). ".
    if (errorReciente && (estado == OfflineSyncEstado::error || !ultimo.isEmpty())) {
        f.color = OfflineStatusColors::error;
        f.icono = QStringLiteral("error_outline");
        f.texto = n < 1 ? QStringLiteral("Error al sincronizar. ") + ultimo
                        : QStringLiteral("Error al sincronizar (%1). ").arg(n) + ultimo;
        f.boton = sincronizar;
        return f;
    }
    if (exito) {
        f.color = OfflineStatusColors::alDia;
        f.icono = QStringLiteral("cloud_done");
        f.texto = QStringLiteral("Datos al día");
        f.boton = sincronizar;
        return f;
    }
    // Reached with nothing pending when, for instance, the state is error but errorReciente is
    // already false. f was marked visible above, so a fresh row is returned to hide the strip.
    if (n <= 0 && enConflicto <= 0) return FilaFranjaOffline{};
    f.color = OfflineStatusColors::pendientes;
    f.icono = QStringLiteral("cloud_upload");
    // With rows to upload, the conflicts follow as a suffix; with only conflicts, they become the
    // whole text.
    f.texto = n > 0 ? QStringLiteral("%1 pendiente(s) de subir").arg(n) + conflictos
                    : QStringLiteral("%1 en conflicto").arg(enConflicto);
    f.boton = sincronizar;
    return f;
}

// Answers from the service values without building a row. Like filaFranjaOffline, it reports
// nothing to show when there is no connectivity service.
bool offlineStatusBannerVisible() {
    auto* c = buscarSiExiste<ConnectivityService>();
    if (!c) return false;
    const EstadoActualizacion u = estadoActualizacion();
    const bool online = c->online.value();
    // A check or a predownload shows even offline, while an available update needs the network to
    // count.
    if (u.predescargando || u.comprobando || (u.hayActualizacion && online)) return true;
    if (u.errorVisible && !u.error.isEmpty() && c->estado.value() != OfflineSyncEstado::sincronizando && online)
        return true;
    if (!online || c->estado.value() == OfflineSyncEstado::sincronizando ||
        (c->errorReciente.value() && !c->ultimoError.value().isEmpty()))
        return true;
    return c->exitoReciente.value() || c->pendientes.value() >= 1;
}

// Work in progress wins over the lack of network: a predownload with online false still gives the
// sincronizando colour. An empty result leaves the theme's bar colour in place.
std::optional<QColor> OfflineStatusColors::fondoAppBarSegunEstado() {
    auto* c = buscarSiExiste<ConnectivityService>();
    if (!c) return std::nullopt;
    const EstadoActualizacion u = estadoActualizacion();
    if (c->estado.value() == OfflineSyncEstado::sincronizando || u.comprobando || u.predescargando)
        return sincronizando;
    if (!c->online.value()) return sinConexion;
    if (u.errorVisible || c->errorReciente.value()) return error;
    if (c->exitoReciente.value()) return alDia;
    return std::nullopt;
}

// Unlike the background, the icon always gets a colour, with alDia as the fallback. It also looks
// at ultimoError rather than errorReciente, so it stays in the error colour for as long as a
// message remains.
QColor OfflineStatusColors::colorIconoSync() {
    auto* c = buscarSiExiste<ConnectivityService>();
    if (!c) return alDia;
    const EstadoActualizacion u = estadoActualizacion();
    if (c->estado.value() == OfflineSyncEstado::sincronizando || u.comprobando || u.predescargando)
        return sincronizando;
    if (!c->online.value()) return sinConexion;
    if (c->estado.value() == OfflineSyncEstado::error || !c->ultimoError.value().trimmed().isEmpty() ||
        !u.error.isEmpty())
        return error;
    if (c->pendientes.value() > 0) return pendientes;
    return alDia;
}

OfflineStatusBanner::OfflineStatusBanner(QWidget* parent)
    : QWidget(parent) {
    // pintarColor_ selects the strip by this name; renaming it here alone would leave the strip
    // without its background.
    setObjectName(QStringLiteral("offlineStatusBanner"));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(alto);
    auto* capa = new QHBoxLayout(this);
    capa->setContentsMargins(8, 0, 4, 0);
    capa->setSpacing(6);
    icono_ = new QLabel(this);
    icono_->setObjectName(QStringLiteral("iconoFranja"));
    icono_->setFixedSize(16, 16);
    giro_ = new IndicadorCircular(14, 2, this);
    giro_->setObjectName(QStringLiteral("giroFranja"));
    giro_->setColor(QColor(Qt::white));
    giro_->hide();
    // La barra fina va encima del borde de abajo, fuera del acomodo de la línea.
    barra_ = new QProgressBar(this);
    barra_->setObjectName(QStringLiteral("barraFranja"));
    marcarEncimaDeHermanos(barra_);
    barra_->setTextVisible(false);
    barra_->setRange(0, 1000);
    barra_->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: rgba(255, 255, 255, 61); }"
                                         "QProgressBar::chunk { background: white; }"));
    barra_->hide();
    texto_ = new QLabel(this);
    texto_->setObjectName(QStringLiteral("textoFranja"));
    // Se corta con elipsis al ancho que le queda; el texto entero va en su tooltip.
    marcarTextoElidible(texto_);
    QFont fuente = texto_->font();
    fuente.setPointSize(10);
    fuente.setWeight(QFont::DemiBold);
    texto_->setFont(fuente);
    // Ignored stops a long message from widening the page through its size hint; the label takes
    // the space left over and the text is cut to fit.
    texto_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    boton_ = new QPushButton(this);
    boton_->setObjectName(QStringLiteral("botonFranja"));
    boton_->setFlat(true);
    boton_->setCursor(Qt::PointingHandCursor);
    // Cabe en la línea de la franja: sin los mínimos ni el borde de los botones de la hoja
    // del tema, con la letra del texto de la franja.
    boton_->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 0px; "
                                         "padding: 0px 8px; min-height: 0px; min-width: 0px; "
                                         "background: transparent; font-size: 10pt; font-weight: 600; }"));
    boton_->setFixedHeight(alto);
    connect(boton_, &QPushButton::clicked, this, [this] { pulsar_(); });
    capa->addWidget(icono_);
    capa->addWidget(giro_);
    capa->addWidget(texto_, 1);
    capa->addWidget(boton_);

    animacion_ = new QVariantAnimation(this);
    animacion_->setDuration(200);
    // Each step of the transition goes through pintarColor_, so colorActual_ holds the colour on
    // screen, not the target.
    connect(animacion_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { pintarColor_(v.value<QColor>()); });

    // Services are looked up once, here; one registered after the strip is built is not observed.
    // The update values are followed only when there is connectivity, because without it
    // filaFranjaOffline shows nothing.
    if (auto* c = buscarSiExiste<ConnectivityService>()) {
        alCambiar(this, c->online, [this](bool) { redibujar_(); });
        alCambiar(this, c->estado, [this](OfflineSyncEstado) { redibujar_(); });
        alCambiar(this, c->pendientes, [this](int) { redibujar_(); });
        alCambiar(this, c->conflictos, [this](int) { redibujar_(); });
        alCambiar(this, c->exitoReciente, [this](bool) { redibujar_(); });
        alCambiar(this, c->errorReciente, [this](bool) { redibujar_(); });
        alCambiar(this, c->ultimoError, [this](const QString&) { redibujar_(); });
        if (auto* u = buscarSiExiste<AppUpdateService>()) {
            alCambiar(this, u->comprobando, [this](bool) { redibujar_(); });
            alCambiar(this, u->predescargando, [this](bool) { redibujar_(); });
            alCambiar(this, u->predescargaLista, [this](bool) { redibujar_(); });
            alCambiar(this, u->hayActualizacion, [this](bool) { redibujar_(); });
            alCambiar(this, u->progresoDescarga, [this](double) { redibujar_(); });
            alCambiar(this, u->versionDisponible, [this](const QString&) { redibujar_(); });
            alCambiar(this, u->errorActualizacion, [this](const std::optional<QString>&) { redibujar_(); });
            alCambiar(this, u->errorVisible, [this](bool) { redibujar_(); });
        }
    }
    // Draws the starting state, so fila_ is filled before the first change arrives.
    redibujar_();
}

void OfflineStatusBanner::pintarColor_(const QColor& color) {
    colorActual_ = color;
    setStyleSheet(QStringLiteral("#offlineStatusBanner { background-color: %1; } #textoFranja { color: white; }")
                      .arg(color.name(QColor::HexRgb)));
}

void OfflineStatusBanner::redibujar_() {
    fila_ = filaFranjaOffline();
    setVisible(fila_.visible);
    // A hidden strip keeps its last colour, and when it returns it fades from that one to the new
    // one.
    if (!fila_.visible) return;
    icono_->setVisible(!fila_.giratorio);
    giro_->setVisible(fila_.giratorio);
    if (!fila_.giratorio) icono_->setPixmap(iconoMaterial(fila_.icono, Qt::white, 16).pixmap(16, 16));
    barra_->setVisible(fila_.barra);
    if (fila_.barra) {
        const bool conValor = fila_.progreso > 0 && fila_.progreso < 1;
        // A 0 to 0 range puts QProgressBar in its busy mode. With a value the scale is in
        // thousandths, so 0.25 is set as 250.
        barra_->setRange(0, conValor ? 1000 : 0);
        if (conValor) barra_->setValue(qRound(fila_.progreso * 1000));
        barra_->setGeometry(0, height() - 2, width(), 2);
        barra_->raise();
    }
    recortarTexto_();
    texto_->setToolTip(fila_.texto);
    boton_->setText(fila_.boton);
    boton_->setVisible(!fila_.boton.isEmpty());
    // colorActual_ starts out invalid, so the first visible row is painted at once; there is no
    // earlier colour to fade from.
    if (!colorActual_.isValid()) {
        pintarColor_(fila_.color);
    } else if (fila_.color != colorActual_) {
        // Stopping first lets a change in mid-transition start from the colour now on screen,
        // without a jump.
        animacion_->stop();
        animacion_->setStartValue(colorActual_);
        animacion_->setEndValue(fila_.color);
        animacion_->start();
    }
}

void OfflineStatusBanner::recortarTexto_() {
    // Cuts from the full text in fila_, not from the label's own, so widening the strip brings
    // back what was hidden. Below 40 pixels it still cuts as if there were 40.
    texto_->setText(texto_->fontMetrics().elidedText(fila_.texto, Qt::ElideRight, std::max(40, texto_->width())));
}

void OfflineStatusBanner::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // No layout places the bar, so it must follow the size by hand: with a height of 24 it sits at
    // y = 22 and is 2 pixels tall.
    barra_->setGeometry(0, height() - 2, width(), 2);
    if (fila_.visible) recortarTexto_();
}

// The action is chosen by the button's label, so these strings must match those set in
// filaFranjaOffline. A changed "Actualizar" there would fall through to the sync at the end.
void OfflineStatusBanner::pulsar_() {
    if (fila_.boton == u"Sin red") {
        AppSnackbar::banner(QStringLiteral("Sin internet"), QStringLiteral("Conéctate para sincronizar nube ↔ dispositivo"));
        return;
    }
    if (fila_.boton == u"Actualizar" || fila_.boton == u"Reintentar") {
        if (auto* u = buscarSiExiste<AppUpdateService>()) {
            lanzar(fila_.boton == u"Actualizar" ? u->actualizarAhora() : u->comprobarYOfrecerSiCorresponde(true),
                   AppUpdateService::fuente);
        }
        return;
    }
    // Only "Sincronizar" gets this far, since an empty label hides the button.
    if (auto* motor = buscarSiExiste<SyncEngine>())
        lanzar(motor->sincronizarAPedido(), QStringLiteral("Sync"));
}

} // namespace nuvra
