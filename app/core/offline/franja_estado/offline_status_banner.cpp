#include "core/offline/franja_estado/offline_status_banner.h"

#include "core/offline/connectivity_service.h"
#include "core/offline/sync_engine.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>

namespace nuvra {

const QColor OfflineStatusColors::sincronizando = QColor::fromRgba(0xFF1D4ED8);
const QColor OfflineStatusColors::sinConexion = QColor::fromRgba(0xFFB45309);
const QColor OfflineStatusColors::error = QColor::fromRgba(0xFFB91C1C);
const QColor OfflineStatusColors::alDia = QColor::fromRgba(0xFF15803D);
const QColor OfflineStatusColors::pendientes = QColor::fromRgba(0xFF0369A1);

FilaFranjaOffline filaFranjaOffline() {
    FilaFranjaOffline f;
    auto* c = buscarSiExiste<ConnectivityService>();
    if (!c) return f;
    const int n = c->pendientes.value();
    const bool online = c->online.value();
    const auto estado = c->estado.value();
    const bool exito = c->exitoReciente.value();
    const bool errorReciente = c->errorReciente.value();
    const QString ultimo = c->ultimoError.value();
    const bool conMotor = registrado<SyncEngine>();
    const QString sincronizar = conMotor ? QStringLiteral("Sincronizar") : QString();

    if (online && estado == OfflineSyncEstado::idle && !exito && n == 0 && (!errorReciente || ultimo.isEmpty()))
        return f;
    f.visible = true;
    if (!online) {
        f.color = OfflineStatusColors::sinConexion;
        f.icono = QStringLiteral("cloud_off");
        f.texto = n < 1 ? QStringLiteral("Sin internet — modo offline")
                        : QStringLiteral("Sin internet — modo offline (%1 pendientes)").arg(n);
        f.boton = conMotor ? QStringLiteral("Sin red") : QString();
        return f;
    }
    if (estado == OfflineSyncEstado::sincronizando) {
        f.color = OfflineStatusColors::sincronizando;
        f.icono = QStringLiteral("sync");
        f.texto = QStringLiteral("Sincronizando…");
        f.boton = sincronizar;
        return f;
    }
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
    if (n <= 0) return FilaFranjaOffline{};
    f.color = OfflineStatusColors::pendientes;
    f.icono = QStringLiteral("cloud_upload");
    f.texto = QStringLiteral("%1 pendiente(s) de subir").arg(n);
    f.boton = sincronizar;
    return f;
}

bool offlineStatusBannerVisible() {
    auto* c = buscarSiExiste<ConnectivityService>();
    if (!c) return false;
    if (!c->online.value() || c->estado.value() == OfflineSyncEstado::sincronizando ||
        (c->errorReciente.value() && !c->ultimoError.value().isEmpty()))
        return true;
    return c->exitoReciente.value() || c->pendientes.value() >= 1;
}

std::optional<QColor> OfflineStatusColors::fondoAppBarSegunEstado() {
    auto* c = buscarSiExiste<ConnectivityService>();
    if (!c) return std::nullopt;
    if (c->estado.value() == OfflineSyncEstado::sincronizando) return sincronizando;
    if (!c->online.value()) return sinConexion;
    if (c->errorReciente.value()) return error;
    if (c->exitoReciente.value()) return alDia;
    return std::nullopt;
}

QColor OfflineStatusColors::colorIconoSync() {
    auto* c = buscarSiExiste<ConnectivityService>();
    if (!c) return alDia;
    if (c->estado.value() == OfflineSyncEstado::sincronizando) return sincronizando;
    if (!c->online.value()) return sinConexion;
    if (c->estado.value() == OfflineSyncEstado::error || !c->ultimoError.value().trimmed().isEmpty()) return error;
    if (c->pendientes.value() > 0) return pendientes;
    return alDia;
}

OfflineStatusBanner::OfflineStatusBanner(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("offlineStatusBanner"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFixedHeight(alto);
    auto* capa = new QHBoxLayout(this);
    capa->setContentsMargins(8, 0, 4, 0);
    capa->setSpacing(6);
    icono_ = new QLabel(this);
    icono_->setObjectName(QStringLiteral("iconoFranja"));
    icono_->setFixedSize(16, 16);
    texto_ = new QLabel(this);
    texto_->setObjectName(QStringLiteral("textoFranja"));
    QFont fuente = texto_->font();
    fuente.setPointSize(10);
    fuente.setWeight(QFont::DemiBold);
    texto_->setFont(fuente);
    texto_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    boton_ = new QPushButton(this);
    boton_->setObjectName(QStringLiteral("botonFranja"));
    boton_->setFlat(true);
    boton_->setCursor(Qt::PointingHandCursor);
    boton_->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 0 8px; "
                                         "font-weight: 600; }"));
    connect(boton_, &QPushButton::clicked, this, [this] { pulsar_(); });
    capa->addWidget(icono_);
    capa->addWidget(texto_, 1);
    capa->addWidget(boton_);

    animacion_ = new QVariantAnimation(this);
    animacion_->setDuration(200);
    connect(animacion_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { pintarColor_(v.value<QColor>()); });

    if (auto* c = buscarSiExiste<ConnectivityService>()) {
        alCambiar(this, c->online, [this](bool) { redibujar_(); });
        alCambiar(this, c->estado, [this](OfflineSyncEstado) { redibujar_(); });
        alCambiar(this, c->pendientes, [this](int) { redibujar_(); });
        alCambiar(this, c->exitoReciente, [this](bool) { redibujar_(); });
        alCambiar(this, c->errorReciente, [this](bool) { redibujar_(); });
        alCambiar(this, c->ultimoError, [this](const QString&) { redibujar_(); });
    }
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
    if (!fila_.visible) return;
    icono_->setPixmap(iconoMaterial(fila_.icono, Qt::white, 16).pixmap(16, 16));
    recortarTexto_();
    texto_->setToolTip(fila_.texto);
    boton_->setText(fila_.boton);
    boton_->setVisible(!fila_.boton.isEmpty());
    if (!colorActual_.isValid()) {
        pintarColor_(fila_.color);
    } else if (fila_.color != colorActual_) {
        animacion_->stop();
        animacion_->setStartValue(colorActual_);
        animacion_->setEndValue(fila_.color);
        animacion_->start();
    }
}

void OfflineStatusBanner::recortarTexto_() {
    texto_->setText(texto_->fontMetrics().elidedText(fila_.texto, Qt::ElideRight, std::max(40, texto_->width())));
}

void OfflineStatusBanner::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (fila_.visible) recortarTexto_();
}

void OfflineStatusBanner::pulsar_() {
    if (fila_.boton == u"Sin red") {
        AppSnackbar::banner(QStringLiteral("Sin internet"), QStringLiteral("Conéctate para sincronizar nube ↔ dispositivo"));
        return;
    }
    if (auto* motor = buscarSiExiste<SyncEngine>()) lanzar(motor->sincronizarAhora(), QStringLiteral("Sync"));
}

} // namespace nuvra
