// Rendimiento de la cinta del cliente en pantalla: la respuesta de una cinta de 20 subgrupos
// y 2 000 renglones (uno de ellos, el abierto, con 1 000) se decodifica, se arman los
// elementos del subgrupo abierto, la lista los vuelve a acomodar y pinta lo que se ve, como
// tras cada cambio que contesta el servidor. La meta es que la mediana no pase de 100 ms.
//
// La cinta de un ahorro: 20 subgrupos de 100 renglones se ponen en su controlador, la vista
// arma sus elementos (cabeceras, renglones con sus acciones y subtotales) y pinta lo que se
// ve. La meta es que la mediana no pase de 30 ms.
//
// El historial de ahorros tras paginar hasta 5 000 movimientos: se vuelven a agrupar por día,
// la lista se rehace y pinta lo que se ve. La meta es que la mediana no pase de 20 ms.
#include "marco/json/json.h"
#include "marco/registro.h"
#include "models/cinta_cxc.h"
#include "modulos/ahorros/cinta/ahorros_cinta_controller.h"
#include "modulos/ahorros/cinta/ahorros_cinta_pantalla.h"
#include "modulos/ahorros/historial/ahorros_historial_controller.h"
#include "modulos/deudas/historial/lista_historial.h"
#include "modulos/ventas/cobranza/cinta/cinta_lista_modelo.h"
#include "services/api_ahorros_service.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace nuvra;

namespace {

QByteArray respuestaCintaBench() {
    static const QStringList capturas{QStringLiteral("200 recarga 5 mar"), QStringLiteral("-500 abono"),
                                      QStringLiteral("6*300 archivos 12 abr"),
                                      QStringLiteral("1500 renta del local"),
                                      QStringLiteral("12*85.50 cable UTP categoría 6 exterior con gel")};
    QRandomGenerator azar(51);
    Json grupos = Json::array();
    qint64 id = 1;
    for (int g = 0; g < 20; ++g) {
        // El primero, el que está abierto, lleva la mitad de los renglones.
        const int n = g == 0 ? 1000 : (g <= 12 ? 53 : 52);
        Json movs = Json::array();
        double suma = 0;
        for (int i = 0; i < n; ++i, ++id) {
            const QString captura = capturas[int(azar.bounded(capturas.size()))];
            const double monto = double(azar.bounded(-50000, 200000)) / 100;
            suma += monto;
            Json m{{"idMovimiento", id},
                   {"monto", monto},
                   {"concepto", captura.section(u' ', 1).toStdString()},
                   {"textoCaptura", captura.toStdString()},
                   {"estadoFactura", i % 17 == 0 ? "FACTURADO" : (i % 23 == 0 ? "RESERVADO" : "LIBRE")},
                   {"folioFactura", i % 17 == 0 || i % 23 == 0 ? "A-1200" : ""}};
            if (i % 29 == 0) m["idCargoAuto"] = 7;
            movs.push_back(std::move(m));
        }
        grupos.push_back(Json{{"idCuenta", g + 1},
                              {"nombreGrupo", QStringLiteral("Subgrupo %1").arg(g).toStdString()},
                              {"aplicaIva", g % 3 == 0},
                              {"subtotal", suma},
                              {"total", suma},
                              {"movimientos", std::move(movs)}});
    }
    const Json cinta{{"idCliente", 15},
                     {"nombreCliente", "FERRETERÍA EL SOL"},
                     {"totalCliente", 123456.78},
                     {"grupos", std::move(grupos)}};
    return json::aBytes(cinta);
}

void BM_CintaRespuestaADibujo(benchmark::State& estado) {
    const QByteArray respuesta = respuestaCintaBench();
    ModeloListaCinta modelo;
    DelegadoListaCinta delegado;
    QListView lista;
    lista.setModel(&modelo);
    lista.setItemDelegate(&delegado);
    lista.setUniformItemSizes(false);
    lista.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista.resize(420, 700);
    QImage lienzo(420, 700, QImage::Format_ARGB32_Premultiplied);
    qint64 editando = 500;
    for (auto _ : estado) {
        const CintaCxcCliente cinta = CintaCxcCliente::fromJson(*json::parsear(respuesta));
        EstadoSubgrupoCinta e;
        e.editando = editando++;
        e.subtotal = cinta.grupos[0].subtotal;
        modelo.poner(elementosSubgrupoCinta(cinta.grupos[0].movimientos, e));
        lista.doItemsLayout();
        lienzo.fill(Qt::white);
        lista.viewport()->render(&lienzo);
        benchmark::DoNotOptimize(lienzo.constBits());
    }
}
BENCHMARK(BM_CintaRespuestaADibujo)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

CintaAhorro cintaAhorroBench() {
    QRandomGenerator azar(73);
    Json grupos = Json::array();
    qint64 id = 1;
    for (int g = 0; g < 20; ++g) {
        Json renglones = Json::array();
        for (int i = 0; i < 100; ++i, ++id) {
            const double monto = double(azar.bounded(-50000, 200000)) / 100;
            Json r{{"idMovimiento", id},
                   {"monto", monto},
                   {"textoCaptura", i % 3 == 0 ? "3*120 cajas" : "500 quincena"},
                   {"concepto", ""},
                   {"origen", i % 7 == 0 ? "DEPOSITO" : "MANUAL"},
                   {"editable", i % 7 != 0},
                   {"fuente", i % 2 == 0 ? "CAJA" : "BANCO"},
                   {"creadoEn", "2026-03-06T18:20:00Z"},
                   {"nombreUsuario", "Lucía"}};
            if (i % 7 == 0) r["idOperacion"] = id;
            if (i % 11 == 0) r["comprobante"] = {{"accessUrl", "https://a.example.com/1.jpg"}, {"mimeType", "image/jpeg"}};
            renglones.push_back(std::move(r));
        }
        grupos.push_back(Json{{"idGrupo", g + 1},
                              {"nombreGrupo", QStringLiteral("Subgrupo %1").arg(g).toStdString()},
                              {"total", 1000},
                              {"renglones", std::move(renglones)}});
    }
    return CintaAhorro::fromJson(Json{{"idAhorro", 4}, {"nombre", "Camioneta"}, {"saldo", 5000}, {"grupos", grupos}});
}

void BM_CintaVistaAhorro(benchmark::State& estado) {
    auto& r = Registro::instancia();
    if (!r.registrado<ApiAhorrosService>()) r.crear<ApiAhorrosService>();
    AhorrosCintaController c(OpcionesAhorrosCinta{.cargarAlIniciar = false});
    const CintaAhorro cinta = cintaAhorroBench();
    auto adaptador = adaptadorCintaAhorro(c);
    ModeloVistaCinta modelo;
    DelegadoVistaCinta delegado;
    QListView lista;
    lista.setModel(&modelo);
    lista.setItemDelegate(&delegado);
    lista.setUniformItemSizes(false);
    lista.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista.resize(420, 700);
    QImage lienzo(420, 700, QImage::Format_ARGB32_Premultiplied);
    int vuelta = 0;
    for (auto _ : estado) {
        CintaAhorro nueva = cinta;
        nueva.cuenta.saldo += ++vuelta;
        c.cinta = nueva;
        modelo.poner(adaptador->elementos());
        lista.doItemsLayout();
        lienzo.fill(Qt::white);
        lista.viewport()->render(&lienzo);
        benchmark::DoNotOptimize(lienzo.constBits());
    }
}
BENCHMARK(BM_CintaVistaAhorro)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_HistorialDias(benchmark::State& estado) {
    // 5 000 movimientos, unos 40 por día, como llegan tras juntar sus páginas de 60.
    QList<EventoHistorialAhorro> eventos;
    const QDateTime inicio(QDate(2026, 12, 15), QTime(20, 0));
    static const char* const tipos[] = {"DEPOSITO", "RETIRO", "RENDIMIENTO", "TRANSFERENCIA_SALIDA"};
    for (int i = 0; i < 5000; ++i) {
        EventoHistorialAhorro e;
        e.idAhorro = 1 + i % 7;
        e.nombreAhorro = QStringLiteral("Ahorro %1").arg(e.idAhorro);
        e.tipo = QString::fromLatin1(tipos[i % 4]);
        e.monto = (i % 4 == 1 ? -1 : 1) * (50.0 + i % 900);
        e.nombreGrupo = i % 3 ? QStringLiteral("Quincenas") : QString();
        e.concepto = QStringLiteral("Movimiento de prueba número %1").arg(i);
        e.fuente = QStringLiteral("CAJA");
        e.creadoEn = inicio.addSecs(-qint64(i) * 36 * 60);
        e.nombreUsuario = QStringLiteral("Lucía");
        e.anulado = i % 97 == 0;
        eventos << e;
    }
    ListaHistorial lista({}, [] {});
    lista.resize(420, 700);
    QImage lienzo(420, 700, QImage::Format_ARGB32_Premultiplied);
    int vuelta = 0;
    for (auto _ : estado) {
        eventos.first().monto = ++vuelta;
        lista.mostrar(elementosHistorial(eventos, true, &lineaHistorialAhorro), false, std::nullopt);
        lista.lista()->doItemsLayout();
        lienzo.fill(Qt::white);
        lista.lista()->viewport()->render(&lienzo);
        benchmark::DoNotOptimize(lienzo.constBits());
    }
}
BENCHMARK(BM_HistorialDias)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
