#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>
#include <utility>

namespace nuvra {

// Las fotos de miniaturas de listas que se rehacen a cada cambio (sugerencias, relacionados):
// cada foto se descarga y decodifica una sola vez por dirección y tamaño, la ya lista (hasta
// 200; pasadas, se empieza de nuevo) o la que falló se reusa mientras vive el programa, y
// quien la dibujó mientras llegaba se entera al llegar. Cada lista tiene la suya.
class MiniaturasRemotas {
public:
    enum class Estado { cargando, lista, fallida };
    // Recibe el error, lo que dijo quien la pidió primero (`que`) y la dirección.
    using AlFallar = std::function<void(std::exception_ptr, const QString& que, const QString& direccion)>;

    // `alFallar` se llama una vez por foto que no se pudo traer; `lista` nombra la lista en los
    // errores de tareas sueltas.
    MiniaturasRemotas(QString lista, AlFallar alFallar);
    // Una descarga en curso se entera de que su dueño ya no existe por `vida_`: no se copia.
    MiniaturasRemotas(const MiniaturasRemotas&) = delete;
    MiniaturasRemotas& operator=(const MiniaturasRemotas&) = delete;

    // Con la foto ya lista la copia en `imagen`. Si está por llegar, `alLlegar` se llama al
    // terminar (bien o mal) mientras `guardia` viva.
    Estado pedir(const QString& direccion, const QSize& pixeles, const QString& que, QObject* guardia,
                 std::function<void()> alLlegar, QImage* imagen);

private:
    static constexpr int kMaximoFotos = 200;
    [[nodiscard]] QCoro::Task<> cargar_(QString clave, QString direccion, QSize pixeles, QString que);

    QString lista_;
    AlFallar alFallar_;
    QHash<QString, QImage> listas_;
    QSet<QString> fallidas_;
    QSet<QString> pedidas_;
    QHash<QString, QList<std::pair<QPointer<QObject>, std::function<void()>>>> esperan_;
    // Muere con el objeto: la descarga que llega después (la lista ya se cerró) no lo toca.
    std::shared_ptr<int> vida_ = std::make_shared<int>(0);
};

} // namespace nuvra
