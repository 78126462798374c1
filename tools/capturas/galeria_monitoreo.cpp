// El monitoreo del equipo: las tarjetas de tres empleados (una enfocada con ruta) en tarjetas
// de 519 y 520 px, donde la sección pasa de apilada a lado a lado.

#include "galeria.h"
#include "modulos/monitoreo/monitoreo_tarjeta_equipo.h"

#include <QTimer>
#include <QVBoxLayout>

using namespace nuvra;
using namespace nuvra::monitoreo;
using namespace nuvra::capturas;

namespace {

class SinAcciones : public AccionesTarjetaEquipo {
public:
    void tocar(std::optional<qint64>) override {}
    void intervalo(qint64, int) override {}
    void elegirFecha() override {}
    void verRuta(qint64) override {}
    void generarBitacora(qint64) override {}
    void quitarRuta() override {}
    void avisoEnLinea(qint64, bool) override {}
};

QList<EquipoEmpleadoCard> tarjetasDeMuestra() {
    EquipoEmpleadoCard ana;
    ana.id = 7;
    ana.nombre = QStringLiteral("Ana López Hernández");
    ana.estado = QStringLiteral("Hace 12s");
    ana.etiqueta = QStringLiteral("Celular");
    ana.icono = QStringLiteral("smartphone");
    ana.senalFresca = true;
    ana.enFoco = true;
    ana.intervaloPersonal = true;
    ana.intervaloMinutos = 0;
    ana.fechaBitacora = QStringLiteral("2026-12-15");
    ana.colorRastro = QColor(0x39, 0x49, 0xAB);
    ana.velocidad = 42.5;
    ana.puntos = 312;
    ana.km = 18.46;
    ana.litros = 1.85;
    ana.consumo = 10;
    ana.bitacoraGuardada = true;
    ana.tieneRuta = true;
    ana.avisoEnLinea = true;
    ana.conIntervalo = ana.conRuta = ana.conBitacora = ana.conAviso = true;

    EquipoEmpleadoCard beto;
    beto.id = 8;
    beto.nombre = QStringLiteral("Beto Ruiz");
    beto.estado = QStringLiteral("Offline · última 15/12/2026 08:05");
    beto.etiqueta = QStringLiteral("Windows");
    beto.icono = QStringLiteral("desktop_windows");
    beto.intervaloMinutos = 8;
    beto.colorRastro = QColor(0xC0, 0xCA, 0x33);
    beto.conIntervalo = beto.conRuta = beto.conBitacora = beto.conAviso = true;

    EquipoEmpleadoCard carla;
    carla.id = 9;
    carla.nombre = QStringLiteral("Carla Díaz");
    carla.estado = QStringLiteral("En línea");
    carla.etiqueta = QStringLiteral("Unidad");
    carla.icono = QStringLiteral("directions_car");
    carla.senalFresca = true;
    carla.intervaloMinutos = 5;
    carla.colorRastro = QColor(0xD8, 0x1B, 0x60);
    carla.conIntervalo = carla.conRuta = carla.conBitacora = carla.conAviso = true;
    return {ana, beto, carla};
}

QWidget* tarjetasConAncho(int ancho) {
    static SinAcciones acciones;
    auto* caja = new QWidget;
    auto* col = new QVBoxLayout(caja);
    col->setContentsMargins(0, 0, 0, 0);
    auto* lista = new ListaEquipo(&acciones);
    lista->setFixedWidth(ancho);
    col->addWidget(lista, 0, Qt::AlignLeft | Qt::AlignTop);
    col->addStretch(1);
    lista->actualizar(tarjetasDeMuestra());
    return caja;
}

} // namespace

NUVRA_CAPTURA(monitoreoTarjetas519, {QStringLiteral("monitoreo-tarjetas-519"), [] { return tarjetasConAncho(519); },
                                     {}, 900, {560}})
NUVRA_CAPTURA(monitoreoTarjetas520, {QStringLiteral("monitoreo-tarjetas-520"), [] { return tarjetasConAncho(520); },
                                     {}, 900, {560}})
