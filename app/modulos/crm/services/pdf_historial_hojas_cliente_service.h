#pragma once

#include "marco/controlador.h"
#include "models/crm_models.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El historial de hojas de trabajo de un cliente en hoja carta, de la más antigua a la más
// reciente, para ver si un problema ya se atendió antes. Quien llama elige y relee las hojas;
// aquí solo se ordenan y se imprimen. Sin estado; el arranque registra uno para siempre.
class PdfHistorialHojasClienteService : public Servicio {
    Q_OBJECT
public:
    PdfHistorialHojasClienteService();
    ~PdfHistorialHojasClienteService() override;

    // Escribe "historial_hojas_cliente_<id>.pdf" (el id de la primera hoja dada, 0 sin hojas)
    // en la carpeta temporal, reemplazando el anterior, y lo abre, bajo el aviso de carga.
    // Los fallos llegan a quien llama.
    virtual QCoro::Task<> generarYAbrir(std::optional<QDateTime> desde, std::optional<QDateTime> hasta,
                                        QList<CrmServicio> hojas, QString cliente, QString sucursales,
                                        std::optional<QString> textoBusqueda = std::nullopt,
                                        std::optional<QString> tipoFiltro = std::nullopt);
    QCoro::Task<QByteArray> generarPdfBytes(std::optional<QDateTime> desde, std::optional<QDateTime> hasta,
                                            QList<CrmServicio> hojas, QString cliente, QString sucursales,
                                            std::optional<QString> textoBusqueda,
                                            std::optional<QString> tipoFiltro);

    static QString nombreArchivo(const QList<CrmServicio>& hojas);
    // Las partes de las fichas de campo que vale la pena leer de un vistazo, hasta 600 letras.
    static QString resumenFicha(const CrmServicio& hoja);
    // La ruta del último PDF escrito (la ven las pruebas).
    QString ultimoArchivo() const { return ultimoArchivo_; }

private:
    // Lo que generarYAbrir() espera bajo el aviso de carga.
    QCoro::Task<> generarYAbrirYa_(std::optional<QDateTime> desde, std::optional<QDateTime> hasta,
                                   QList<CrmServicio> hojas, QString cliente, QString sucursales,
                                   std::optional<QString> textoBusqueda, std::optional<QString> tipoFiltro);
    QString ultimoArchivo_;
};

} // namespace nuvra
