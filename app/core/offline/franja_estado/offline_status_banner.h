#pragma once

#include "core/offline/franja_estado/alto_franja.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVariantAnimation;

namespace nuvra {

// Lo que la franja dibuja en este momento; `visible` false es "nada" (sin altura).
struct FilaFranjaOffline {
    bool visible = false;
    QColor color;
    // Ligadura del icono Material.
    QString icono;
    QString texto;
    // "Sincronizar", "Sin red", "Actualizar", "Reintentar" o vacío.
    QString boton;
    // Un giro blanco en lugar del icono (actualización en curso).
    bool giratorio = false;
    // La barra fina bajo la línea, con su avance; fuera de (0, 1) corre sin valor.
    bool barra = false;
    double progreso = 0;
};

// La fila que toca ahora según la conectividad y las corridas de sincronización.
FilaFranjaOffline filaFranjaOffline();
// Si la franja ocupa la parte de arriba de la ventana.
bool offlineStatusBannerVisible();

// Los colores con que la barra de ventas pinta su fondo y su icono de sincronización.
class OfflineStatusColors {
public:
    static const QColor sincronizando;
    static const QColor sinConexion;
    static const QColor error;
    static const QColor alDia;
    static const QColor pendientes;
    static const QColor actualizacion;

    // Sin valor: el color de la barra del tema.
    static std::optional<QColor> fondoAppBarSegunEstado();
    static QColor colorIconoSync();
};

// La franja de una línea arriba de cada página: sin conexión, sincronizando, error,
// datos al día o pendientes de subir. Se redibuja sola con cada cambio de estado y no
// arranca nada por su cuenta, salvo lo que pide su botón.
class OfflineStatusBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr int alto = kAltoFranjaEstado;

    explicit OfflineStatusBanner(QWidget* parent = nullptr);

    const FilaFranjaOffline& fila() const { return fila_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void recortarTexto_();
    void redibujar_();
    void pintarColor_(const QColor& color);
    void pulsar_();

    FilaFranjaOffline fila_;
    QLabel* icono_ = nullptr;
    class IndicadorCircular* giro_ = nullptr;
    QProgressBar* barra_ = nullptr;
    QLabel* texto_ = nullptr;
    QPushButton* boton_ = nullptr;
    QVariantAnimation* animacion_ = nullptr;
    QColor colorActual_;
};

} // namespace nuvra
