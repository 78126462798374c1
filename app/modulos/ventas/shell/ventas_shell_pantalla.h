#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

class QShortcut;
class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class AppCapacidades;
class VentasShellController;

// La pantalla raíz "/": la barra de título de la pestaña actual y los cuatro cuerpos en una
// sola pila (Inicio, el menú de ventas, el catálogo y el editor), cada uno vivo mientras
// no se ve. La barra inferior no es de esta pantalla: la pone la aplicación bajo todas.
class VentasShellPantalla : public QWidget {
    Q_OBJECT
public:
    explicit VentasShellPantalla(QWidget* parent = nullptr);

    // El título de la barra para la pestaña (Crear: el folio del editor o "Nueva venta").
    static QString tituloAppBar(int indiceTab);
    // Texto de ayuda y de insignia del botón de sincronización.
    static QString tooltipSincronizacion(bool online, int pendientes);

    QStackedWidget* cuerpos() const { return pila_; }
    // La tecla que vuelve a «Crear» desde otra pestaña (tras cobrar, la venta siguiente): la
    // misma que cobra en «Crear», donde esta no cuenta.
    static inline const QKeySequence teclaCrear{Qt::Key_F2};

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construirBarra_();
    QWidget* crearBarra_(int indiceTab);
    void acomodarCuerpos_(int indiceTab, const AppCapacidades& capacidades);
    void revisarEmpresas_();
    void atras_();

    QPointer<VentasShellController> c_;
    QVBoxLayout* capa_ = nullptr;
    QWidget* barra_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    // Cada pestaña tiene su caja en la pila; su cuerpo se crea una vez, al poderse ver.
    std::array<QWidget*, 4> cajas_{};
    std::array<QPointer<QWidget>, 4> cuerpos_{};
    bool revisionPendiente_ = false;
    QShortcut* atajoCrear_ = nullptr;
};

} // namespace nuvra
