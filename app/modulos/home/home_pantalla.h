#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace nuvra {

class AppCapacidades;
class HomeController;

// Una tarjeta de módulo del inicio. `destino` es la ruta que abre, o "tab:venta",
// "tab:productos" o "tab:crear" para una pestaña del shell.
struct TarjetaHomeModelo {
    QString titulo;
    QString icono;
    QColor acento;
    QString destino;
    qint64 cuenta = 0;
    // El glifo de WhatsApp en lugar del icono.
    bool iconoWhatsapp = false;
};

// Las cuatro líneas de la tarjeta de ventas del periodo.
struct LineasTarjetaVentas {
    QString encabezado;
    QString total;
    QString desglose;
    QString cobros;
    QString real;
    bool realPresente = false;
    QString aEntregar;
    bool pendientePresente = false;
};

// Las medidas de la rejilla de tarjetas para un ancho de contenido.
struct GeometriaRejillaHome {
    bool compacta = false;
    int columnas = 1;
    double anchoCelda = 0;
    double altoCelda = 0;
};

// La pestaña Inicio: saludo, la tarjeta de ventas del periodo de caja, el aviso de RFC en
// listas del SAT y las tarjetas de los módulos que el usuario puede abrir, en orden fijo.
// No guarda estado: todo sale de HomeController y se redibuja cuando cambia.
class HomePantalla : public QWidget {
    Q_OBJECT
public:
    static constexpr double separacion = 6;
    static constexpr double anchoMaximoCelda = 168;

    explicit HomePantalla(bool embebido = true, QWidget* parent = nullptr);

    static QList<TarjetaHomeModelo> tarjetasPara(const AppCapacidades& capacidades, qint64 alertasLicencias,
                                                 qint64 garantiasVencidas);
    static bool tarjetaVentasVisible(const AppCapacidades& capacidades);
    static LineasTarjetaVentas lineasTarjetaVentas(const HomeController& c);
    static GeometriaRejillaHome geometriaRejilla(double anchoContenido);
    // Abre el destino de una tarjeta.
    static void abrirDestino(const QString& destino);

    // El resumen de las ventas del periodo, que abre la tarjeta de ventas; lo pone su
    // pantalla al cargarse.
    using MostrarResumen = std::function<void(QWidget* contexto, HomeController& controller)>;
    static void ponerMostrarResumenVentasHoy(MostrarResumen mostrar);

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void construirEncabezado_();
    void construirTarjetaVentas_();
    void construirAvisoSat_();
    void construirRejilla_();
    void acomodarAncho_();

    QPointer<HomeController> c_;
    QWidget* contenido_ = nullptr;
    QWidget* encabezado_ = nullptr;
    QWidget* ventas_ = nullptr;
    QWidget* avisoSat_ = nullptr;
    class RejillaTarjetasHome* rejilla_ = nullptr;
};

} // namespace nuvra
