/*
 * Checks six list delegates behind a proxy that reverses the rows: a view row has to be painted
 * and measured as the source record it maps to. montar fills a three-row model and pairs it with
 * its delegate, and pintar renders one index to an off-screen image. The main test then compares
 * the render of the proxy index with that of the mapped source index. A delegate that took its
 * record by the view's row number would fail. The last test asks registroDeFila for records
 * directly, with no proxy.
 */
#include "apoyo/prueba.h"
#include "core/ui/modelo_lista.h"
#include "modulos/crm/tareas/crm_tareas_detalle.h"
#include "modulos/deudas/deudas_pantalla.h"
#include "modulos/licencias/listar_licencias/listar_licencias_pantalla.h"
#include "modulos/proveedores/pedidos/lista/pedidos_lista_pantalla.h"
#include "modulos/ventas/cobranza/cinta/cinta_lista_modelo.h"
#include "modulos/ventas/historial_ventas/tarjeta_historial.h"

#include <QImage>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QTest>
#include <memory>

using namespace nuvra;

namespace {

// Las filas al revés de como están en el modelo: la fila 0 de la vista es la última del modelo.
class ProxyAlReves : public QSortFilterProxyModel {
protected:
    // Compares positions, not data, so the order does not depend on what the models return for a
    // role. With three rows the view shows source rows 2, 1, 0; the middle one maps to itself, so
    // the two ends are what expose a wrong row number.
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override { return a.row() > b.row(); }
};

// Owns both halves of a case. Whoever puts a proxy on top must declare it after the Montaje, so
// that the proxy is destroyed while its source model still exists.
struct Montaje {
    std::unique_ptr<QAbstractItemModel> modelo;
    std::unique_ptr<QAbstractItemDelegate> delegado;
};

enum class Caso { notasTarea, licencias, titulares, pedidos, cintaCobranza, tarjetasHistorial };

// Tres registros distintos en cada modelo, con alturas distintas donde el delegado las mide.
Montaje montar(Caso caso) {
    // Both pointers start null, and the branches below fill both. A new Caso needs its own branch
    // here and its own row in the test table.
    Montaje m;
    switch (caso) {
    case Caso::notasTarea: {
        // The concrete pointer is kept until the records are loaded, because reemplazar is not
        // reachable through the QAbstractItemModel pointer that takes ownership afterwards.
        auto* modelo = new ModeloNotasTarea;
        modelo->reemplazar(
            {{.texto = QStringLiteral("Llamar al cliente"), .nombreUsuario = QStringLiteral("Ana")},
             {.texto = QStringLiteral("Una nota larga que ocupa varios renglones en la tarjeta "
                                      "porque cuenta todo lo que pasó en la visita de ayer"),
              .nombreUsuario = QStringLiteral("Beto")},
             {.texto = QStringLiteral("Listo"), .nombreUsuario = QStringLiteral("Carla")}});
        m.modelo.reset(modelo);
        m.delegado = std::make_unique<DelegadoNotaTarea>();
        break;
    }
    case Caso::licencias: {
        auto* modelo = new ModeloLicencias;
        QList<Licencia> l(3);
        l[0].nombreProducto = QStringLiteral("Antivirus");
        l[0].claveProducto = QStringLiteral("AAAA-1111");
        l[1].nombreProducto = QStringLiteral("Ofimática");
        l[1].claveProducto = QStringLiteral("BBBB-2222");
        l[1].estado = QStringLiteral("USADA");
        l[2].nombreProducto = QStringLiteral("Diseño");
        l[2].claveProducto = QStringLiteral("CCCC-3333");
        l[2].usuarioCuenta = QStringLiteral("cuenta@correo.mx");
        modelo->reemplazar(l);
        m.modelo.reset(modelo);
        // Empty actions are enough: the test paints and measures but never clicks on a card.
        m.delegado = std::make_unique<DelegadoLicencia>(DelegadoLicencia::Acciones{});
        break;
    }
    case Caso::titulares: {
        auto* modelo = new ModeloTitularesCxp;
        modelo->reemplazar({{.idTitular = 1, .nombre = QStringLiteral("Abarrotes"), .saldo = 100},
                            {.idTitular = 2, .nombre = QStringLiteral("Bodega"), .saldo = 2500},
                            {.idTitular = 3, .nombre = QStringLiteral("Cremería"), .saldo = 0}});
        m.modelo.reset(modelo);
        m.delegado = std::make_unique<DelegadoFilaTitular>(DelegadoFilaTitular::Acciones{.puedeMutar = true});
        break;
    }
    case Caso::pedidos: {
        auto* modelo = new ModeloPedidosLista;
        modelo->reemplazar(
            {{.idPedido = 1, .titulo = QStringLiteral("Tornillería"), .totalLineas = 4},
             {.idPedido = 2,
              .titulo = QStringLiteral("Pinturas"),
              .estado = QStringLiteral("COMPLETADO"),
              .totalLineas = 2,
              .lineasMarcadas = 2},
             {.idPedido = 3, .titulo = QStringLiteral("Cables"), .estado = QStringLiteral("CANCELADO")}});
        m.modelo.reset(modelo);
        m.delegado = std::make_unique<DelegadoTarjetaPedido>([] { return false; }, [](int, bool, QRect) {});
        break;
    }
    case Caso::cintaCobranza: {
        auto* modelo = new ModeloListaCinta;
        // One element of each of three types, so the delegate has to read the type from the right
        // record as well as the text.
        modelo->poner(
            {{.tipo = ElementoListaCinta::Tipo::titulo, .texto = QStringLiteral("VENTAS")},
             {.tipo = ElementoListaCinta::Tipo::nota, .texto = QStringLiteral("Pagos de la semana")},
             {.tipo = ElementoListaCinta::Tipo::aviso, .texto = QStringLiteral("Sin deudas registradas")}});
        m.modelo.reset(modelo);
        m.delegado = std::make_unique<DelegadoListaCinta>();
        break;
    }
    case Caso::tarjetasHistorial: {
        auto* modelo = new ModeloTarjetasHistorial;
        QList<ModeloTarjetasHistorial::Fila> filas(3);
        filas[0].renglon.folio = QStringLiteral("V-1");
        // A different background per row makes the cards differ by more than one character of the
        // folio.
        filas[0].fondo = QColor(0xFF, 0xF3, 0xE0);
        filas[1].renglon.folio = QStringLiteral("V-2");
        filas[1].fondo = QColor(0xE3, 0xF2, 0xFD);
        filas[2].renglon.folio = QStringLiteral("V-3");
        filas[2].fondo = QColor(0xE8, 0xF5, 0xE9);
        modelo->poner(filas);
        m.modelo.reset(modelo);
        m.delegado = std::make_unique<DelegadoTarjetaHistorial>(DelegadoTarjetaHistorial::Acciones{});
        break;
    }
    }
    return m;
}

QStyleOptionViewItem opcionDeFila() {
    QStyleOptionViewItem op;
    // The rectangle starts at 0,0 and also gives the image its size, so what is painted inside it
    // lands on the image. The same option serves the proxy and source renders, which leaves the
    // index as the only difference.
    op.rect = QRect(0, 0, 360, 140);
    op.font = QFont(QStringLiteral("DejaVu Sans"));
    op.font.setPixelSize(14);
    op.state = QStyle::State_Enabled;
    return op;
}

QImage pintar(const QAbstractItemDelegate& delegado, const QModelIndex& indice) {
    const QStyleOptionViewItem op = opcionDeFila();
    QImage img(op.rect.size(), QImage::Format_ARGB32_Premultiplied);
    // White is the reference that enBlanco looks for, and a new QImage has undefined contents
    // until it is filled.
    img.fill(Qt::white);
    QPainter p(&img);
    delegado.paint(&p, op, indice);
    return img;
}

bool enBlanco(const QImage& img) {
    // Same size and format as the image under test, so the comparison comes down to the pixels.
    QImage blanco(img.size(), img.format());
    blanco.fill(Qt::white);
    return img == blanco;
}

} // namespace

class PruebaDelegadosDetrasDeProxy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pintanYMidenElRegistroDeSuFila_data() {
        // The case travels as int, so this column type and the QFETCH in the test must stay the
        // same; Caso(caso) turns it back into the enum.
        QTest::addColumn<int>("caso");
        QTest::newRow("notas de una tarea") << int(Caso::notasTarea);
        QTest::newRow("licencias (tarjeta del kit)") << int(Caso::licencias);
        QTest::newRow("titulares de deudas") << int(Caso::titulares);
        QTest::newRow("pedidos a proveedores") << int(Caso::pedidos);
        QTest::newRow("cinta de cobranza (modelo propio)") << int(Caso::cintaCobranza);
        QTest::newRow("tarjetas del historial (modelo propio)") << int(Caso::tarjetasHistorial);
    }
    // Detrás de un proxy que ordena al revés, cada fila de la vista se pinta y se mide como la
    // fila del modelo que le toca, no como la que tiene su mismo número ni en blanco.
    void pintanYMidenElRegistroDeSuFila() {
        QFETCH(int, caso);
        const Montaje m = montar(Caso(caso));
        ProxyAlReves proxy;
        proxy.setSourceModel(m.modelo.get());
        // Without this call the proxy keeps the source order, and vista and fuente would have the
        // same row number throughout.
        proxy.sort(0);
        QCOMPARE(proxy.rowCount(), 3);
        // Confirms the reversal before relying on it: view row 0 must be source row 2.
        QCOMPARE(proxy.mapToSource(proxy.index(0, 0)).row(), 2);
        const QStyleOptionViewItem op = opcionDeFila();
        QList<QImage> pintadas;
        for (int fila = 0; fila < proxy.rowCount(); ++fila) {
            const QModelIndex vista = proxy.index(fila, 0);
            const QModelIndex fuente = proxy.mapToSource(vista);
            const QImage detras = pintar(*m.delegado, vista);
            // Has to come before the equality check, since two blank images are equal and would
            // hide a delegate that draws nothing.
            QVERIFY2(!enBlanco(detras), qPrintable(QStringLiteral("fila %1 sin pintar").arg(fila)));
            QVERIFY2(detras == pintar(*m.delegado, fuente),
                     qPrintable(QStringLiteral("fila %1 pinta otro registro").arg(fila)));
            // Same option on both sides, so a different size can only come from having measured
            // another record.
            QCOMPARE(m.delegado->sizeHint(op, vista), m.delegado->sizeHint(op, fuente));
            pintadas << detras;
        }
        // Los tres registros se ven distintos: la comparación de arriba no pasa por casualidad.
        QVERIFY(pintadas[0] != pintadas[1] && pintadas[1] != pintadas[2] && pintadas[0] != pintadas[2]);
    }

    // El rol del registro da una copia del registro de la fila, y nada fuera de la lista ni
    // con el tipo equivocado.
    void elRolDelRegistroDaLaFila() {
        const Montaje m = montar(Caso::pedidos);
        // Row 1 is the second order loaded by montar, \"Pinturas\". The result is tested before it
        // is dereferenced because it may be empty.
        const auto p = registroDeFila<PedidoProveedorResumen>(m.modelo->index(1, 0));
        QVERIFY(p);
        QCOMPARE(p->titulo, QStringLiteral("Pinturas"));
        // Row 7 is past the three loaded rows; the next line tries an index with no model at all.
        QVERIFY(!registroDeFila<PedidoProveedorResumen>(m.modelo->index(7, 0)));
        QVERIFY(!registroDeFila<PedidoProveedorResumen>(QModelIndex()));
        // The row is valid and only the requested type is wrong: the answer must be empty, not an
        // order read as a licence.
        QVERIFY(!registroDeFila<Licencia>(m.modelo->index(1, 0)));
    }
};

// The Q_OBJECT class lives in this .cpp, so its moc output has to be included here, after the
// class definition.
NUVRA_PRUEBA(PruebaDelegadosDetrasDeProxy)
#include "prueba_delegados_detras_de_proxy.moc"
