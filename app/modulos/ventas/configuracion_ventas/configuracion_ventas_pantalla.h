#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace nuvra {

class ConfiguracionVentasController;
class DialogoTarjeta;

// "/configuracion-ventas": el pie de cotización por defecto y los colores del historial.
class ConfiguracionVentasPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ConfiguracionVentasPantalla(QWidget* parent = nullptr);

    // El diálogo de color armado (para las pruebas y las capturas); al guardar un texto
    // válido llama a `alElegir` y se cierra; uno inválido muestra el aviso y sigue abierto.
    static DialogoTarjeta* crearDialogoColor(QWidget* ventana, const QString& titulo, quint32 actual);
    static QCoro::Task<std::optional<quint32>> abrirDialogoColorHistorial(QWidget* contexto, QString titulo,
                                                                          quint32 actual);

private:
    QWidget* tarjetaPie_();
    QWidget* tarjetaColores_();
    void redibujarLineasAzules_();
    QCoro::Task<> guardarPie_();
    QCoro::Task<> restaurarPie_();
    QCoro::Task<> elegirColor_(QString tituloDialogo, quint32 argb,
                               QCoro::Task<> (ConfiguracionVentasController::*guardar)(quint32));
    QCoro::Task<> restaurarColores_();

    ConfiguracionVentasController& c_;
    QVBoxLayout* lineas_ = nullptr;
};

} // namespace nuvra
