#pragma once

#include <QSet>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

// Lo que la hoja de trabajo le da al editor.
struct DatosVentaDesdeHoja {
    // "Hoja de trabajo #" y el id, para la descripción del documento.
    QString descripcion;
    bool hojaCerrada = false;
    // 0 o menos: sin cliente.
    qint64 idCliente = 0;
    qint64 idServicio = 0;
    std::optional<qint64> idDocumentoPreferido{};
    QVariantList materiales{};
    QString nombreCliente;
    QString tipoHoja;
};

// El editor de ventas a pantalla completa para una hoja de trabajo, con sus propios
// servicios bajo la etiqueta "crm_hoja_<id>". Una hoja tiene a lo sumo una ventana abierta.
class CrearVentaDesdeCrmModal {
public:
    CrearVentaDesdeCrmModal() = delete;

    static QString tagHoja(qint64 idServicio) { return QStringLiteral("crm_hoja_") + QString::number(idServicio); }
    static QString titulo(const DatosVentaDesdeHoja& datos);
    static bool abierta(qint64 idServicio) { return hojasConModalAbierto_().contains(idServicio); }

    // El id del documento con que se cerró, o nada (también si la hoja ya tenía su ventana).
    static QCoro::Task<std::optional<qint64>> mostrar(DatosVentaDesdeHoja datos, QWidget* contexto = nullptr);

private:
    // Lanza la liberación de lo de la hoja (tras su contexto) al salir de mostrar().
    struct LiberarHojaAlSalir {
        std::shared_ptr<QCoro::Task<>> contexto;
        QString tag;
        qint64 idHoja = 0;
        ~LiberarHojaAlSalir();
    };

    static QSet<qint64>& hojasConModalAbierto_();
    static void registrarDependencias_(const QString& tag);
    static void liberarDependencias_(const QString& tag);
};

} // namespace nuvra
