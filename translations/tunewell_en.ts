<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>About</name>
    <message>
        <source>Tunewell 项目</source>
        <translation>the Tunewell project</translation>
    </message>
    <message>
        <source>Tunewell 开发者</source>
        <translation>Tunewell team</translation>
    </message>
    <message>
        <source>V%1 汉化版</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>作者:</source>
        <translation>Author: </translation>
    </message>
    <message>
        <source>欢迎访问网站:</source>
        <translation>Web site: </translation>
    </message>
    <message>
        <source>电子信箱：</source>
        <translation>Mail: </translation>
    </message>
    <message>
        <source>本汉化版由 %1 (%2) 制作，谢谢使用！欢迎访问网站，了解我们的其他作品。</source>
        <translation>This version is made by %1 (%2). Thank you for using it! Visit the web site to learn about our other work.</translation>
    </message>
    <message>
        <source>如你在使用中有任意建议或意见,请致信给:</source>
        <translation>If you have any suggestion or comment, please write to:</translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>X 以2倍速度播放</source>
        <translation>X Play at double speed</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>C 暂停</source>
        <translation>C Pause</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>V 停止</source>
        <translation>V Stop</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>B 跳到下一曲</source>
        <translation>B Next track</translation>
    </message>
    <message>
        <source>跳到下一曲</source>
        <translation>Next track</translation>
    </message>
    <message>
        <source>Z 返回上一曲</source>
        <translation>Z Previous track</translation>
    </message>
    <message>
        <source>返回上一曲</source>
        <translation>Previous track</translation>
    </message>
    <message>
        <source>&gt; 跳到下一目录/文件夹</source>
        <translation>&gt; Next album/folder</translation>
    </message>
    <message>
        <source>跳到下一个目录</source>
        <translation>Next album</translation>
    </message>
    <message>
        <source>&lt; 返回上一目录/文件夹</source>
        <translation>&lt; Previous album/folder</translation>
    </message>
    <message>
        <source>返回上一个目录/文件夹</source>
        <translation>Previous album/folder</translation>
    </message>
    <message>
        <source>Num + 跳过5秒钟</source>
        <translation>Num + Five seconds on</translation>
    </message>
    <message>
        <source>跳过5秒钟</source>
        <translation>Five seconds on</translation>
    </message>
    <message>
        <source>Num - 退回5秒钟</source>
        <translation>Num - Five seconds back</translation>
    </message>
    <message>
        <source>退回5秒钟</source>
        <translation>Five seconds back</translation>
    </message>
    <message>
        <source>I 仅播放前10秒钟</source>
        <translation>I Play only the first 10 seconds</translation>
    </message>
    <message>
        <source>播放前10秒钟</source>
        <translation>Play the first 10 seconds</translation>
    </message>
    <message>
        <source>R 单曲循环</source>
        <translation>R Repeat the track</translation>
    </message>
    <message>
        <source>单曲循环</source>
        <translation>Repeat the track</translation>
    </message>
    <message>
        <source>M 静音</source>
        <translation>M Mute</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>+ 提高音量</source>
        <translation>+ Volume up</translation>
    </message>
    <message>
        <source>提高音量</source>
        <translation>Volume up</translation>
    </message>
    <message>
        <source>- 降低音量</source>
        <translation>- Volume down</translation>
    </message>
    <message>
        <source>降低音量</source>
        <translation>Volume down</translation>
    </message>
    <message>
        <source>L 打开或关闭播放列表</source>
        <translation>L Show or hide the playlist</translation>
    </message>
    <message>
        <source>查看播放列表/歌集</source>
        <translation>Show the playlist/cover</translation>
    </message>
    <message>
        <source>W 关联壁纸 [仅适用BMP格式]</source>
        <translation>W Album wallpaper [BMP only]</translation>
    </message>
    <message>
        <source>关联壁纸 [仅适用BMP格式]</source>
        <translation>Album wallpaper [BMP only]</translation>
    </message>
    <message>
        <source>迷你条</source>
        <translation>Mini bar</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>设置无法保存,请检查设置文件夹能否写入、磁盘是否已满!</source>
        <translation>The settings cannot be saved. Please check that the settings folder can be written and that the disk is not full!</translation>
    </message>
    <message>
        <source>Copy the application &lt;%1&gt; to a Hard Drive and Try Again !</source>
        <translation>Copy the application &lt;%1&gt; to a Hard Drive and Try Again !</translation>
    </message>
</context>
<context>
    <name>Rescan</name>
    <message>
        <source>扫描新的位置...</source>
        <translation>Scan a new location...</translation>
    </message>
</context>
<context>
    <name>Scan</name>
    <message>
        <source>搜索...</source>
        <translation>Searching...</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>该位置没有任何MP3文件!</source>
        <translation>There are no MP3 files in this location!</translation>
    </message>
    <message>
        <source>该位置没有MP3文件, 只有%1文件!</source>
        <translation>There are no MP3 files in this location, only %1 files!</translation>
    </message>
    <message>
        <source>Error in Path &gt;</source>
        <translation>Error in Path &gt;</translation>
    </message>
</context>
<context>
    <name>Shutdown</name>
    <message>
        <source>Error accessing path, Tunewell will terminate</source>
        <translation>Error accessing path, Tunewell will terminate</translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>error </source>
        <translation>error </translation>
    </message>
</context>
<context>
    <name>TrackLoad</name>
    <message>
        <source>Track %1 of %2</source>
        <translation>Track %1 of %2</translation>
    </message>
</context>
<context>
    <name>Wallpaper</name>
    <message>
        <source>Wallpaper Error B3, Please report this to the author.</source>
        <translation>Wallpaper Error B3, Please report this to the author.</translation>
    </message>
    <message>
        <source>Wallpaper Error A1, Please report this to the author.</source>
        <translation>Wallpaper Error A1, Please report this to the author.</translation>
    </message>
    <message>
        <source> Wallpaper Error C1, Please report this to the author.</source>
        <translation> Wallpaper Error C1, Please report this to the author.</translation>
    </message>
</context>
<context>
    <name>tw::ABrowse</name>
    <message>
        <source>唱片集浏览</source>
        <translation>Album Browser</translation>
    </message>
</context>
<context>
    <name>tw::About</name>
    <message>
        <source>关于</source>
        <translation>About Tunewell</translation>
    </message>
</context>
<context>
    <name>tw::FrmMiniBar</name>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>tw::Loader</name>
    <message>
        <source>唱片集/文件夹</source>
        <translation>Album/folder</translation>
    </message>
    <message>
        <source>曲目名称</source>
        <translation>Track name</translation>
    </message>
    <message>
        <source>Track 0 of 0</source>
        <translation>Track 0 of 0</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>随机播放</source>
        <translation>Random play</translation>
    </message>
</context>
<context>
    <name>tw::Options</name>
    <message>
        <source>不变</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>拉伸</source>
        <translation>Stretch</translation>
    </message>
    <message>
        <source>居中</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>平铺</source>
        <translation>Tile</translation>
    </message>
    <message>
        <source>选项设置</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>加入驱动器和文件夹右键菜单</source>
        <translation>Add to drive and folder menus</translation>
    </message>
    <message>
        <source>记住窗口退出时的位置</source>
        <translation>Remember the position at exit</translation>
    </message>
    <message>
        <source>提示:</source>
        <translation>Hint:</translation>
    </message>
    <message>
        <source>当你选中关联壁纸后选项,如在软件目录中有两个名字相同的Jpg和Bmp格式文件时，程序将把Jpg文件用于软件窗口背景，而把Bmp文件用于桌面壁纸!</source>
        <translation>With the album wallpaper on, when an album folder holds a JPG and a BMP file of the same name, the JPG is shown in the player window and the BMP becomes the desktop wallpaper!</translation>
    </message>
    <message>
        <source>壁纸风格</source>
        <translation>Wallpaper style</translation>
    </message>
    <message>
        <source>全部恢复为默认设置</source>
        <translation>Restore all defaults</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>关闭</source>
        <comment>album loudness off</comment>
        <translation>Off</translation>
    </message>
    <message>
        <source>按曲目</source>
        <translation>By track</translation>
    </message>
    <message>
        <source>按专辑</source>
        <translation>By album</translation>
    </message>
    <message>
        <source>音量均衡 (ReplayGain):</source>
        <translation>Loudness (ReplayGain):</translation>
    </message>
</context>
<context>
    <name>tw::TagEd</name>
    <message>
        <source>新的位置...</source>
        <translation>New location...</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>目录浏览</source>
        <translation>Album browser</translation>
    </message>
    <message>
        <source>播放控制</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>音量 (0-9)</source>
        <translation>Volume (0-9)</translation>
    </message>
    <message>
        <source>选项...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>随机模式..</source>
        <translation>Random mode..</translation>
    </message>
    <message>
        <source>当前目录/文件夹</source>
        <translation>Current album/folder</translation>
    </message>
    <message>
        <source>所有目录集</source>
        <translation>Whole collection</translation>
    </message>
    <message>
        <source>Tag 编辑器</source>
        <translation>Tag editor</translation>
    </message>
    <message>
        <source>随机</source>
        <translation>Random</translation>
    </message>
</context>
</TS>
