#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "marco/errores_globales.h"
#include "modulos/articulos/services/busqueda_articulos_service.h"

#include <QTest>

using namespace nuvra;

class PruebaBusquedasRecientes : public QObject {
    Q_OBJECT
private:
    std::shared_ptr<AlmacenPreferenciasMemoria> prefs_;

    static QStringList guardado(AlmacenPreferenciasMemoria& p, const QString& clave) {
        return p.leer(clave).value_or(QVariant()).toStringList();
    }

private Q_SLOTS:
    void init() { prefs_ = pruebas::reiniciarEntorno(); }

    void registrarSinRepetirYConTope() {
        BusquedaArticulosService s;
        s.registrarBusquedaReciente(QStringLiteral(" cable utp "));
        s.registrarBusquedaReciente(QStringLiteral("taladro"));
        s.registrarBusquedaReciente(QStringLiteral("CABLE UTP"));
        QCOMPARE(s.busquedasRecientes.value(), (QStringList{"CABLE UTP", "taladro"}));
        s.registrarBusquedaReciente(QStringLiteral(" x "));
        QCOMPARE(s.busquedasRecientes.value().size(), 2);
        for (const char* t : {"uno", "dos", "tres", "cuatro"})
            s.registrarBusquedaReciente(QString::fromUtf8(t));
        const QStringList esperado{"cuatro", "tres", "dos", "uno", "CABLE UTP"};
        QCOMPARE(s.busquedasRecientes.value(), esperado);
        QCOMPARE(guardado(*prefs_, QStringLiteral("busquedas_recientes_articulos")), esperado);
    }

    void clavePorEmpresaYCambio() {
        prefs_->escribir(QStringLiteral("busquedas_recientes_articulos_12"),
                         QStringList{"a1", "a2", "a3", "a4", "a5", "a6"});
        BusquedaArticulosService s;
        s.registrarBusquedaReciente(QStringLiteral("sin empresa"));
        pruebas::esperar(s.cambiarContextoEmpresa(12));
        QCOMPARE(s.busquedasRecientes.value(), (QStringList{"a1", "a2", "a3", "a4", "a5"}));
        s.registrarBusquedaReciente(QStringLiteral("nueva"));
        QCOMPARE(guardado(*prefs_, QStringLiteral("busquedas_recientes_articulos_12")),
                 (QStringList{"nueva", "a1", "a2", "a3", "a4"}));
        QCOMPARE(guardado(*prefs_, QStringLiteral("busquedas_recientes_articulos")),
                 QStringList{"sin empresa"});
        // Otra empresa sin nada guardado empieza vacía.
        pruebas::esperar(s.cambiarContextoEmpresa(7));
        QCOMPARE(s.busquedasRecientes.value(), QStringList{});
    }

    void empresaCeroSinSufijoYAplicarReciente() {
        prefs_->escribir(QStringLiteral("busquedas_recientes_articulos"), QStringList{"base"});
        prefs_->escribir(QStringLiteral("busquedas_recientes_articulos_3"), QStringList{"tres"});
        BusquedaArticulosService s;
        pruebas::esperar(s.cambiarContextoEmpresa(3));
        QCOMPARE(s.busquedasRecientes.value(), QStringList{"tres"});
        pruebas::esperar(s.cambiarContextoEmpresa(0));
        QCOMPARE(s.busquedasRecientes.value(), QStringList{"base"});
        QStringList aplicadas;
        const auto anotar = [&aplicadas](const QString& t) { aplicadas << t; };
        BusquedaArticulosService::aplicarBusquedaReciente(QStringLiteral("  cable utp "), anotar);
        BusquedaArticulosService::aplicarBusquedaReciente(QStringLiteral("   "), anotar);
        QCOMPARE(aplicadas, QStringList{"cable utp"});
    }

    void falloAlGuardarNoPierdeLaLista() {
        int errores = 0;
        const auto anterior = ponerManejadorErrorPlataforma([&](const ErrorCapturado&) {
            ++errores;
            return true;
        });
        prefs_->fallarEscrituras = true;
        BusquedaArticulosService s;
        s.registrarBusquedaReciente(QStringLiteral("cable"));
        ponerManejadorErrorPlataforma(anterior);
        QCOMPARE(s.busquedasRecientes.value(), QStringList{"cable"});
        QCOMPARE(errores, 1);
    }
};

NUVRA_PRUEBA(PruebaBusquedasRecientes)
#include "prueba_busquedas_recientes.moc"
