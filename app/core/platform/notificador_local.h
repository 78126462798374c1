#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QSystemTrayIcon;
class QTimer;

namespace nuvra {

// Notificaciones locales programadas del programa (avisos de la agenda y demás). En el
// escritorio salen por la bandeja del sistema mientras el programa está abierto; las
// pruebas ponen un doble.
class NotificadorLocal {
public:
    virtual ~NotificadorLocal() = default;

    // Deja lista la facilidad (zona horaria local y bandeja). False si no se puede.
    virtual QCoro::Task<bool> preparar() = 0;
    // Una notificación a la hora local dada, con el texto que se le da al tocarla.
    virtual QCoro::Task<> programar(qint64 id, QDateTime cuando, QString titulo, QString cuerpo,
                                    QString payload) = 0;
    virtual QCoro::Task<> cancelar(qint64 id) = 0;
    // Una notificación ya. Por omisión, la programada para este momento. El canal es el de
    // los teléfonos; la bandeja del escritorio no lo usa.
    virtual QCoro::Task<> mostrarAhora(qint64 id, QString titulo, QString cuerpo, QString payload,
                                       QString canal = {});

    // Una notificación ya, sin pasar por la programación; true solo si de verdad salió.
    virtual QCoro::Task<bool> mostrarInmediato(qint64 id, QString titulo, QString cuerpo, QString payload,
                                               QString canal = {});

    // Lo que pasa al tocar una notificación: con un manejador puesto, él recibe el texto y
    // el id; sin él, el texto va al enrutador de avisos.
    static void tocada(const QString& payload);
    static void tocada(const QString& payload, std::optional<qint64> idNativo);
    using ManejadorToque = std::function<void(std::optional<QString> payload, std::optional<qint64> idNativo)>;
    static void ponerManejadorToque(ManejadorToque manejador);

    // Se consulta cuando una programada está por salir; si alguno contesta false, no sale.
    // Lo usa quien también muestra sus avisos por su cuenta, para que cada uno salga una vez.
    using FiltroDisparo = std::function<bool(qint64 id, const QString& payload)>;
    void ponerFiltroDisparo(QObject* dueno, FiltroDisparo filtro);

    static std::shared_ptr<NotificadorLocal> actual();
    // Con nullptr vuelve al del sistema.
    static void reemplazar(std::shared_ptr<NotificadorLocal> notificador);

protected:
    bool debeDisparar(qint64 id, const QString& payload);

private:
    QList<QPair<QPointer<QObject>, FiltroDisparo>> filtros_;
};

class NotificadorBandejaSistema : public QObject, public NotificadorLocal {
    Q_OBJECT
public:
    NotificadorBandejaSistema();
    ~NotificadorBandejaSistema() override;

    QCoro::Task<bool> preparar() override;
    QCoro::Task<> programar(qint64 id, QDateTime cuando, QString titulo, QString cuerpo,
                            QString payload) override;
    QCoro::Task<> cancelar(qint64 id) override;
    QCoro::Task<bool> mostrarInmediato(qint64 id, QString titulo, QString cuerpo, QString payload,
                                       QString canal = {}) override;

private:
    struct Programada {
        QDateTime cuando;
        QString titulo;
        QString cuerpo;
        QString payload;
        QTimer* reloj = nullptr;
    };
    void armar_(qint64 id);
    void disparar_(qint64 id);

    QPointer<QSystemTrayIcon> bandeja_;
    QHash<qint64, Programada> programadas_;
    void mostrar_(qint64 id, const QString& titulo, const QString& cuerpo, const QString& payload);

    QString payloadMostrado_;
    std::optional<qint64> idMostrado_;
};

} // namespace nuvra
